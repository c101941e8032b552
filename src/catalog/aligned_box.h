#pragma once
// The box several pictures share when each is placed with its sprite's
// origin on one point: the cells of a sheet, the canvas of an animation and
// the pictures of an aligned export are all cut to it.
#include <cstdint>
#include <vector>

#include "catalog/sprite_picture.h"
#include "data/file_image.h"

namespace glymr {

struct ManifestRow;

// The box's bounds relative to the origin, both ends included, in the
// sprite's own pixels (before any scale).
struct AlignedBox {
    std::int32_t min_x = 0;
    std::int32_t max_x = -1;
    std::int32_t min_y = 0;
    std::int32_t max_y = -1;

    std::int32_t width() const { return max_x - min_x + 1; }
    std::int32_t height() const { return max_y - min_y + 1; }
    std::int32_t origin_x() const { return -min_x; }
    std::int32_t origin_y() const { return -min_y; }
    std::int64_t area() const { return std::int64_t{width()} * height(); }
    bool operator==(const AlignedBox&) const = default;
};

AlignedBox box_of(const SpriteLayout& layout);

// The smallest box that holds the picture of every row, each on its origin;
// an empty box (no pixels) for no rows.
AlignedBox common_box(const std::vector<ManifestRow>& rows);

// `picture` (painted as `layout` says) on a picture of `box`'s size, its
// origin on the box's; the rest undrawn. `box` must hold the layout's.
SpritePicture place_in_box(const SpritePicture& picture, const SpriteLayout& layout, const AlignedBox& box);

// Puts every row's picture on one canvas (--aligned): the box of all of
// them, those too large to be written left aside.
void align_pictures(std::vector<ManifestRow>& rows);

// The picture `row` names: its record painted, on the row's canvas when it has one.
SpritePicture paint_row_picture(const FileImage& image, const ManifestRow& row);

}  // namespace glymr
