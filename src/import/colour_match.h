#pragma once
// Turning a picture read from a file into palette indices: kept as they are
// when the picture's palette is the one of the export, otherwise matched by
// colour against the palette's 8-bit colours.
#include <cstdint>
#include <string>

#include "catalog/sprite_picture.h"
#include "import/picture_reader.h"
#include "render/palette.h"
#include "render/sprite_encoder.h"

namespace glymr {

struct ColourChoice {
    const WideColours& colours;    // the palette's 8-bit colours
    const SpritePicture& original; // what the record draws now, laid out as the picture is
    std::uint8_t background = 0;   // the index of undrawn pixels in a BMP
    bool nearest = false;          // colours not in the palette take the nearest one
};

struct MatchedPicture {
    IndexedPicture picture;
    std::int64_t nearest = 0;  // pixels given the nearest colour
    std::string problem;       // empty when every pixel found its index
};

// Transparent pixels (alpha 0, or a BMP's background index) are not drawn;
// every other pixel is drawn with its index. Where several indices share a
// colour, the one the record has at that pixel is taken, else the lowest.
MatchedPicture match_colours(const ReadPicture& read, const ColourChoice& choice);

// Whether `picture` is what the export wrote for `original`: the same
// size, and for a PNG the same pixels drawn with the same indices; for a
// BMP every pixel's index, the undrawn ones in the background index.
bool same_as_exported(const IndexedPicture& picture, const ReadPicture& read, const ColourChoice& choice);

}  // namespace glymr
