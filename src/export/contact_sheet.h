#pragma once
// The contact sheet: every exported picture of a data file on one indexed
// picture, in a grid of equal cells in export order, each picture centred
// across its cell and standing on its number and the offset of its record,
// in the overlay's digits. Pixels no row draws show a checkerboard, or a chosen background.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/file_image.h"
#include "catalog/manifest.h"
#include "catalog/sprite_picture.h"
#include "render/palette.h"

namespace glymr {

// Largest sheet written, in pixels: as large as the largest picture.
inline constexpr std::int64_t MAX_SHEET_PIXELS = std::int64_t{1} << 24;
// Space around the sheet and between its cells.
inline constexpr std::int32_t SHEET_GAP = 4;
// Columns are added while the sheet stays this narrow (always one at least).
inline constexpr std::int32_t SHEET_WIDTH = 1024;
// Under every picture: a gap, then two lines of digits (five rows tall with
// one blank row between): its number and its offset.
inline constexpr std::int32_t LABEL_GAP = 2;
inline constexpr std::int32_t LABEL_LINE = 6;
inline constexpr std::int32_t LABEL_HEIGHT = LABEL_GAP + 2 * LABEL_LINE - 1;
// Side of the checkerboard's squares.
inline constexpr std::int32_t CHECKER = 4;

struct SheetLayout {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t cell_width = 0;      // the widest picture or label
    std::int32_t picture_height = 0;  // the tallest picture; its label goes below
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool fits = false;  // within MAX_SHEET_PIXELS

    std::int32_t cell_pitch_x() const { return cell_width + SHEET_GAP; }
    std::int32_t cell_pitch_y() const { return picture_height + LABEL_HEIGHT + SHEET_GAP; }
};

// The grid for `rows` (the pictures as exported, scale included).
SheetLayout lay_out_sheet(const std::vector<ManifestRow>& rows);

// The indices the sheet is drawn in, chosen from the palette's colours.
struct SheetColours {
    std::uint8_t gutter = 0;  // the darkest colour: around and between the pictures
    std::uint8_t label = 0;   // the brightest: the digits
    std::uint8_t dark_square = 0;
    std::uint8_t light_square = 0;
    std::optional<std::uint8_t> background;  // instead of the checkerboard
};

SheetColours choose_sheet_colours(const WideColours& colours, std::optional<std::uint8_t> background);

// The sheet as one picture, every pixel drawn; `layout` must fit.
SpritePicture compose_sheet(const FileImage& image, const std::vector<ManifestRow>& rows, const SheetLayout& layout,
                            const SheetColours& colours);

}  // namespace glymr
