#pragma once
// Decoding the sprite record at a file offset into the screen.
#include <cstdint>

#include "data/file_image.h"
#include "render/screen.h"

namespace glymr {

// Background box and frame around the area a sprite declares.
inline constexpr std::uint8_t BOX_COLOUR = 8;
inline constexpr std::uint8_t FRAME_COLOUR = 7;

// Decodes the record at `cursor` with its origin at (origin_x, origin_y),
// the box and frame first when `show_frame` is set. At a normal end
// `decode_end` becomes the offset just past the terminator; when the image
// ends inside the record it is left as it was. Bytes outside the image read
// as 0, so a cursor below 0 or at or past the end draws no rows and sets
// `decode_end` to the cursor itself.
void draw_sprite(const FileImage& image, std::int32_t cursor, std::int32_t origin_x, std::int32_t origin_y,
                 bool show_frame, ScreenBuffer& screen, std::int32_t& decode_end);

}  // namespace glymr
