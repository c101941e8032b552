#include "render/digits.h"

namespace glymr {

void draw_number(ScreenBuffer& screen, std::int32_t x, std::int32_t y, std::int32_t value, std::int32_t colour)
{
    const auto index = static_cast<std::uint8_t>(colour);
    for_each_number_pixel(x, y, value, [&](std::uint32_t column, std::uint32_t row) {
        put_pixel(screen, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), index);
    });
}

}  // namespace glymr
