#pragma once
// Turning a picture into a sprite record, the exact inverse of draw_sprite:
// decoding the record at the picture's origin draws exactly the picture's
// drawn pixels and nothing else.
#include <cstdint>
#include <vector>

#include "render/picture_bytes.h"

namespace glymr {

// A width x height picture of palette indices, row-major from the top left.
// `drawn` marks, pixel for pixel, what the sprite draws; every other pixel is
// left out of the record, whatever its index.
struct IndexedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PictureBytes pixels;
    PictureBytes drawn;  // 1 where the pixel is drawn, else 0, as in SpritePicture
};

// A picture of nothing drawn yet.
IndexedPicture blank_picture(std::int32_t width, std::int32_t height);

// A picture of the size whose pixels and marks are left for the caller to
// write, every one of them.
IndexedPicture unwritten_picture(std::int32_t width, std::int32_t height);

// Marks the pixels whose index is `transparent` as not drawn, all others as drawn.
void mask_transparent(IndexedPicture& picture, std::uint8_t transparent);

// Longest run a run code can hold.
inline constexpr std::int32_t MAX_RUN = 127;

// The record for `picture` with the sprite's origin at column origin_x, row
// origin_y of the picture (it may lie outside it). The extents declare the
// smallest area that holds both the origin and the picture. Each horizontal
// stretch of drawn pixels becomes one row record, plain or run-encoded,
// whichever takes fewer bytes. Throws std::invalid_argument when the picture's
// sizes disagree or a pixel's position from the origin does not fit the
// record's 16-bit fields.
std::vector<std::uint8_t> encode_sprite(const IndexedPicture& picture, std::int32_t origin_x, std::int32_t origin_y);

}  // namespace glymr
