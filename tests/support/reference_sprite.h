#pragma once
// The sprite decoder written out the slow, literal way: one byte read and one
// pixel stored at a time, sharing nothing with the real decoder. The decoder
// tests and the sprite fuzz target run both and compare what they did.
#include <cstdint>

#include "data/file_image.h"
#include "render/screen.h"

namespace glymr::testing {

struct ReferenceEnd {
    bool ended_normally = false;
    std::int32_t end = 0;  // the read position after the terminator, at a normal end
};

ReferenceEnd reference_draw_sprite(const FileImage& image, std::int32_t cursor, std::int32_t origin_x,
                                   std::int32_t origin_y, bool show_frame, ScreenBuffer& screen);

}  // namespace glymr::testing
