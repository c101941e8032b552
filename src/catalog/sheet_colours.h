#pragma once
// The palette indices a sheet is drawn in besides its pictures, chosen from
// the palette's colours, so that the importer knows its labels again.
#include <cstdint>

#include "render/palette.h"

namespace glymr {

struct SheetColours {
    std::uint8_t gutter = 0;       // the darkest colour: around and between the cells of a sheet to look at
    std::uint8_t label = 0;        // the brightest: the digits
    std::uint8_t dark_square = 0;  // the checkerboard's: the greys nearest 0x60 and 0x90
    std::uint8_t light_square = 0;
};

SheetColours choose_sheet_colours(const WideColours& colours);

}  // namespace glymr
