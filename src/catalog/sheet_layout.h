#pragma once
// Where things lie on a sheet, for the exporter that draws it and the
// importer that cuts it back: cells of one size in a grid, in export order,
// every picture in its cell with the sprite's origin on the one point that
// all cells share, and under each cell, outside what it may draw, two lines
// of the overlay's digits: its picture's number and the offset of its record.
#include <cstdint>
#include <vector>

#include "catalog/aligned_box.h"
#include "catalog/manifest.h"
#include "render/digits.h"

namespace glymr {

// Largest sheet written, in pixels: as large as the largest picture.
inline constexpr std::int64_t MAX_SHEET_PIXELS = std::int64_t{1} << 24;
// Space around the sheet and between its cells.
inline constexpr std::int32_t SHEET_GAP = 4;
// Columns are added while the sheet stays this narrow (always one at least).
inline constexpr std::int32_t SHEET_WIDTH = 1024;
// Under every cell: a gap, then two lines of digits (five rows tall with
// one blank row between).
inline constexpr std::int32_t LABEL_GAP = 2;
inline constexpr std::int32_t LABEL_LINE = 6;
inline constexpr std::int32_t LABEL_HEIGHT = LABEL_GAP + 2 * LABEL_LINE - 1;

// A rectangle of a sheet or a canvas, in its pixels.
struct FrameRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;

    bool operator==(const FrameRect&) const = default;
};

struct SheetLayout {
    AlignedBox box;          // what every cell holds, in the sprites' own pixels
    std::int32_t scale = 1;  // the pictures' scale
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t cell_width = 0;  // the box, scale included
    std::int32_t cell_height = 0;
    std::int32_t slot_width = 0;  // the cell or its widest label, whichever is wider
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool fits = false;  // within MAX_SHEET_PIXELS

    std::int32_t pitch_x() const { return slot_width + SHEET_GAP; }
    std::int32_t pitch_y() const { return cell_height + LABEL_HEIGHT + SHEET_GAP; }
};

// The grid for `rows`, one cell each, all at the scale of the first.
SheetLayout lay_out_sheet(const std::vector<ManifestRow>& rows);

// Cell `cell` of a layout that fits.
FrameRect cell_rect(const SheetLayout& layout, std::size_t cell);

// Calls put(x, y) for every pixel of the labels under `cell`: `number` on
// the first line, `offset` on the second, both from the cell's left edge.
template <typename Put>
void for_each_label_pixel(const FrameRect& cell, std::int32_t number, std::int32_t offset, Put put)
{
    const std::int32_t top = cell.y + cell.h + LABEL_GAP;
    const std::int32_t values[] = {number, offset};
    for (std::int32_t line = 0; line < 2; ++line) {
        const std::int32_t value = values[line];
        const std::int32_t last_digit = cell.x + number_width(value) - DIGIT_COLUMNS;
        for_each_number_pixel(last_digit, top + line * LABEL_LINE, value, [&](std::uint32_t x, std::uint32_t y) {
            put(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        });
    }
}

}  // namespace glymr
