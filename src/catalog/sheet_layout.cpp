/*
 * Works out the grid of a sheet from its rows, then places single cells in it. The box common to
 * all rows and the first row's scale give the cell, the widest label may widen the slot, and the
 * slot's pitch decides how many columns there are.
 */
#include "catalog/sheet_layout.h"

#include <algorithm>

namespace glymr {

SheetLayout lay_out_sheet(const std::vector<ManifestRow>& rows)
{
    SheetLayout layout;
    if (rows.empty()) return layout;
    layout.box = common_box(rows);
    layout.scale = rows.front().scale;
    const std::int64_t cell_width = std::int64_t{layout.box.width()} * layout.scale;
    const std::int64_t cell_height = std::int64_t{layout.box.height()} * layout.scale;
    std::int64_t widest_label = 0;
    for (const ManifestRow& row : rows)
        widest_label = std::max({widest_label, std::int64_t{number_width(row.number)},
                                 std::int64_t{number_width(row.offset)}});
    // A single cell this large leaves no room; the sums below stay small.
    if (cell_width > MAX_SHEET_PIXELS || cell_height > MAX_SHEET_PIXELS) return layout;
    layout.cell_width = static_cast<std::int32_t>(cell_width);
    layout.cell_height = static_cast<std::int32_t>(cell_height);
    layout.slot_width = static_cast<std::int32_t>(std::max(cell_width, widest_label));
    const auto count = static_cast<std::int64_t>(rows.size());
    // A slot 60 wide has a pitch of 64, so 1020 / 64 gives 15 columns, and 20 cells take 2 rows.
    // The clamp keeps one column for a slot wider than the sheet and leaves no column empty when
    // the cells are few.
    const std::int64_t columns = std::clamp<std::int64_t>((SHEET_WIDTH - SHEET_GAP) / layout.pitch_x(), 1, count);
    const std::int64_t grid_rows = (count + columns - 1) / columns;
    layout.width = SHEET_GAP + columns * layout.pitch_x();
    layout.height = SHEET_GAP + grid_rows * layout.pitch_y();
    layout.fits = layout.height <= MAX_SHEET_PIXELS / layout.width;
    if (layout.fits) {
        layout.columns = static_cast<std::int32_t>(columns);
        layout.rows = static_cast<std::int32_t>(grid_rows);
    }
    return layout;
}

FrameRect cell_rect(const SheetLayout& layout, std::size_t cell)
{
    // A layout that does not fit has 0 columns, and the divisions below would then divide by zero.
    const auto columns = static_cast<std::size_t>(layout.columns);
    return {SHEET_GAP + static_cast<std::int32_t>(cell % columns) * layout.pitch_x(),
            SHEET_GAP + static_cast<std::int32_t>(cell / columns) * layout.pitch_y(), layout.cell_width,
            layout.cell_height};
}

}  // namespace glymr
