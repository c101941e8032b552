/*
 * Finds the smallest box around several sprites, measured from their origins, and copies painted
 * pictures into it so that the origins coincide. align_pictures only records the shared box as
 * each row's canvas; the copying happens later, when paint_row_picture paints a row that has one.
 */
#include "catalog/aligned_box.h"

#include <algorithm>
#include <cstring>

#include "catalog/manifest.h"
#include "catalog/picture_budget.h"

namespace glymr {

AlignedBox box_of(const SpriteLayout& layout) { return {layout.min_x, layout.max_x, layout.min_y, layout.max_y}; }

AlignedBox common_box(const std::vector<ManifestRow>& rows)
{
    if (rows.empty()) return {};
    // Starts from a real row, not from the empty box: its 0 .. -1 bounds would stretch a lone 5 ..
    // 9 to 0 .. 9.
    AlignedBox box = box_of(rows.front().layout);
    for (const ManifestRow& row : rows) {
        box.min_x = std::min(box.min_x, row.layout.min_x);
        box.max_x = std::max(box.max_x, row.layout.max_x);
        box.min_y = std::min(box.min_y, row.layout.min_y);
        box.max_y = std::max(box.max_y, row.layout.max_y);
    }
    return box;
}

SpritePicture place_in_box(const SpritePicture& picture, const SpriteLayout& layout, const AlignedBox& box)
{
    SpritePicture placed = undrawn_picture(box.width(), box.height());
    // A layout starting at -3 in a box starting at -10 goes 7 columns in. A box starting after the
    // layout would make this negative, and the cast would turn it into a huge offset.
    const auto left = static_cast<std::size_t>(layout.min_x - box.min_x);
    const auto top = static_cast<std::size_t>(layout.min_y - box.min_y);
    const auto width = static_cast<std::size_t>(picture.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        const std::size_t to = (top + y) * static_cast<std::size_t>(placed.width) + left;
        std::memcpy(placed.pixels.data() + to, picture.pixels.data() + y * width, width);
        std::memcpy(placed.drawn.data() + to, picture.drawn.data() + y * width, width);
    }
    return placed;
}

void align_pictures(std::vector<ManifestRow>& rows)
{
    std::vector<ManifestRow> fitting;
    for (const ManifestRow& row : rows)
        if (picture_pixels(row) <= MAX_PICTURE_PIXELS) fitting.push_back(row);
    const AlignedBox box = common_box(fitting);
    for (ManifestRow& row : rows) row.canvas = box;
}

SpritePicture paint_row_picture(const FileImage& image, const ManifestRow& row)
{
    SpritePicture picture = paint_sprite(image, row.offset, row.layout);
    return row.canvas ? place_in_box(picture, row.layout, *row.canvas) : picture;
}

}  // namespace glymr
