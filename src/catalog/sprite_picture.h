#pragma once
// A sprite record as a picture of its own: cut to the area the record
// declares together with every pixel its rows draw, placed relative to the
// origin without the screen's wrap-around, and with a mask of what was drawn.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/file_image.h"
#include "render/sprite_walk.h"

namespace glymr {

// What one walk over a record tells before any pixel is stored.
struct SpriteLayout {
    SpriteHeader header;
    SpriteWalkEnd end;
    std::int32_t rows = 0;  // row records begun, the one a cut ends in included
    // The picture's bounds relative to the origin, both ends included.
    std::int32_t min_x = 0;
    std::int32_t max_x = 0;
    std::int32_t min_y = 0;
    std::int32_t max_y = 0;

    std::int32_t width() const { return max_x - min_x + 1; }
    std::int32_t height() const { return max_y - min_y + 1; }
    // The origin's column and row in the picture.
    std::int32_t origin_x() const { return -min_x; }
    std::int32_t origin_y() const { return -min_y; }
    std::int64_t area() const { return std::int64_t{width()} * height(); }
};

struct SpritePicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;  // row-major palette indices
    std::vector<std::uint8_t> drawn;   // 1 where some row drew the pixel, else 0
};

// How many pixels a mask of what was drawn (1 drawn, 0 not) marks drawn.
std::size_t count_drawn(std::span<const std::uint8_t> drawn);

// A width x height picture with nothing drawn.
SpritePicture undrawn_picture(std::int32_t width, std::int32_t height);

SpriteLayout measure_sprite(const FileImage& image, std::int32_t offset);

// The pixels of the record at `offset`, laid out as `layout` (from
// measure_sprite on the same record) says; a later row wins where rows overlap,
// as on the screen.
SpritePicture paint_sprite(const FileImage& image, std::int32_t offset, const SpriteLayout& layout);

// One walk that both measures the record at `offset` and paints it into
// `picture` (of nothing drawn yet), the origin at column origin_x, row
// origin_y of it: for a record expected to draw a known picture, where a
// walk to measure it and another to paint it would read it twice.
struct FramedSprite {
    SpriteLayout layout;
    bool inside = true;  // false when some pixel the record draws lies outside `picture`, left unpainted
};
FramedSprite measure_and_paint(const FileImage& image, std::int32_t offset, SpritePicture& picture,
                               std::int32_t origin_x, std::int32_t origin_y);

}  // namespace glymr
