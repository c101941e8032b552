/*
 * Paints a sheet in layers and describes the same cells as a frame list. The whole sheet starts in
 * the gutter colour; then each row's cell gets its background, if the sheet has one, its picture
 * and its label, in that order. Both functions pass a row's position to cell_rect, so they need
 * the same rows in the same order with the same layout, or the list would point at the wrong
 * cells.
 */
#include "export/contact_sheet.h"

namespace glymr {

namespace {

// What a cell shows at (x, y) from its top left corner where no row draws.
std::uint8_t undrawn_index(const SheetLook& look, std::int64_t x, std::int64_t y)
{
    // compose_sheet fills no cells on a transparent sheet, so whatever is not a plain background
    // here is the checkerboard. With squares of 4, (5, 3) gives 1 + 0, odd, hence dark; (5, 6)
    // gives 1 + 1, even, hence light.
    if (look.undrawn == SheetUndrawn::background) return look.background;
    return (x / CHECKER + y / CHECKER) % 2 == 0 ? look.colours.light_square : look.colours.dark_square;
}

void fill_cell(SpritePicture& sheet, const FrameRect& cell, const SheetLook& look)
{
    for (std::int64_t y = 0; y < cell.h; ++y) {
        // Index of the cell's leftmost pixel in this row. Nothing is clipped, so the cell must lie
        // wholly inside the sheet.
        const std::size_t row = static_cast<std::size_t>((cell.y + y) * sheet.width + cell.x);
        for (std::int64_t x = 0; x < cell.w; ++x)
            sheet.pixels[row + static_cast<std::size_t>(x)] = undrawn_index(look, x, y);
    }
}

// The drawn pixels of `picture`, every one `scale` x `scale`, from `left`, `top`.
void put_picture(SpritePicture& sheet, const SpritePicture& picture, std::int32_t scale, std::int64_t left,
                 std::int64_t top)
{
    // Walked by the picture's pixels, not divided down from the sheet's,
    // and through pointers of their own, which the stores cannot move.
    const std::uint8_t* pixels = picture.pixels.data();
    const std::uint8_t* drawn = picture.drawn.data();
    std::uint8_t* sheet_pixels = sheet.pixels.data();
    std::uint8_t* sheet_drawn = sheet.drawn.data();
    const auto width = static_cast<std::size_t>(picture.width);
    const auto copies = static_cast<std::size_t>(scale);
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        const std::size_t row = y * width;
        for (std::size_t copy = 0; copy < copies; ++copy) {
            // Where this sheet row of the picture begins. At scale 3, picture row 2 covers the
            // sheet rows top + 6 to top + 8. There is no bounds check: the scaled picture must fit
            // on the sheet from `left`, `top`.
            std::size_t out = static_cast<std::size_t>((top + static_cast<std::int64_t>(y * copies + copy)) *
                                                           sheet.width + left);
            for (std::size_t x = 0; x < width; ++x, out += copies) {
                // Skipped pixels keep the cell's background, or stay undrawn on a transparent
                // sheet.
                if (drawn[row + x] == 0) continue;
                for (std::size_t across = 0; across < copies; ++across) {
                    sheet_pixels[out + across] = pixels[row + x];
                    sheet_drawn[out + across] = 1;
                }
            }
        }
    }
}

}  // namespace

SpritePicture compose_sheet(const FileImage& image, const std::vector<ManifestRow>& rows, const SheetLayout& layout,
                            const SheetLook& look)
{
    SpritePicture sheet;
    sheet.width = static_cast<std::int32_t>(layout.width);
    sheet.height = static_cast<std::int32_t>(layout.height);
    const auto pixels = static_cast<std::size_t>(layout.width * layout.height);
    // The sheet to edit leaves everything but the art and the labels
    // undrawn; a sheet to look at is drawn all over.
    const bool to_look_at = look.undrawn != SheetUndrawn::transparent;
    // Cells are painted over this, so on a sheet to look at the gutter colour remains only outside
    // them.
    sheet.pixels.assign(pixels, look.colours.gutter);
    sheet.drawn.assign(pixels, to_look_at ? 1 : 0);
    for (std::size_t cell = 0; cell < rows.size(); ++cell) {
        const ManifestRow& row = rows[cell];
        const FrameRect rect = cell_rect(layout, cell);
        if (to_look_at) fill_cell(sheet, rect, look);
        const SpritePicture picture = paint_sprite(image, row.offset, row.layout);
        // The origin on the cell's origin point.
        const std::int64_t left = rect.x + std::int64_t{row.layout.min_x - layout.box.min_x} * layout.scale;
        // Shifts the picture by its distance from the shared box's edge, in scaled pixels. With a
        // box from -10, a picture from -3 and scale 2, it starts 14 pixels into the cell.
        const std::int64_t top = rect.y + std::int64_t{row.layout.min_y - layout.box.min_y} * layout.scale;
        put_picture(sheet, picture, layout.scale, left, top);
        for_each_label_pixel(rect, row.number, row.offset, [&](std::int32_t x, std::int32_t y) {
            // A label pixel off the sheet is dropped: past the right edge its index would land in
            // the next row, and below the bottom outside the buffer.
            if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) return;
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.width) +
                                   static_cast<std::size_t>(x);
            sheet.pixels[at] = look.colours.label;
            sheet.drawn[at] = 1;
        });
    }
    return sheet;
}

FrameList sheet_frames(const std::vector<ManifestRow>& rows, const SheetLayout& layout, const std::string& image,
                       SheetUndrawn undrawn, std::int32_t delay)
{
    FrameList list;
    list.image = image;
    list.width = static_cast<std::int32_t>(layout.width);
    list.height = static_cast<std::int32_t>(layout.height);
    list.scale = layout.scale;
    list.undrawn = undrawn;
    for (std::size_t cell = 0; cell < rows.size(); ++cell) {
        const ManifestRow& row = rows[cell];
        // Every frame gets the same origin, the box's, because compose_sheet has already lined the
        // pictures up on it.
        list.frames.push_back({row.picture, cell_rect(layout, cell), layout.box.origin_x() * layout.scale,
                               layout.box.origin_y() * layout.scale, row.number, row.index, row.offset, delay});
    }
    return list;
}

}  // namespace glymr
