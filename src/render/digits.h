#pragma once
// The small 3x5 digits of the offset and size overlay.
#include <cstdint>

#include "render/screen.h"

namespace glymr {

// Draws `value` right-aligned: its last digit's left edge at column x, every
// digit's top at row y, 4 columns per digit, in the low 8 bits of `colour`.
// Negative values draw nothing.
void draw_number(ScreenBuffer& screen, std::int32_t x, std::int32_t y, std::int32_t value, std::int32_t colour);

}  // namespace glymr
