#include "render/digits.h"

#include <array>

namespace glymr {

namespace {

constexpr std::int32_t GLYPH_ROWS = 5;
constexpr std::int32_t GLYPH_COLUMNS = 3;
constexpr std::uint32_t DIGIT_PITCH = 4;  // three columns of glyph and one blank

// One glyph per digit, top row first; in each row bit 2 is the left column.
constexpr std::array<std::array<std::uint8_t, GLYPH_ROWS>, 10> DIGIT_GLYPHS = {{
    {0b111, 0b101, 0b101, 0b101, 0b111},
    {0b001, 0b001, 0b001, 0b001, 0b001},
    {0b111, 0b001, 0b111, 0b100, 0b111},
    {0b111, 0b001, 0b111, 0b001, 0b111},
    {0b101, 0b101, 0b111, 0b001, 0b001},
    {0b111, 0b100, 0b111, 0b001, 0b111},
    {0b111, 0b100, 0b111, 0b101, 0b111},
    {0b111, 0b001, 0b001, 0b010, 0b010},
    {0b111, 0b101, 0b111, 0b101, 0b111},
    {0b111, 0b101, 0b111, 0b001, 0b001},
}};

// Columns and rows step in unsigned arithmetic: positions only matter
// modulo 65536, and no starting point can overflow.
void draw_glyph(ScreenBuffer& screen, std::uint32_t left, std::uint32_t top, std::int32_t digit, std::uint8_t index)
{
    const auto& glyph = DIGIT_GLYPHS[static_cast<std::size_t>(digit)];
    for (std::int32_t r = 0; r < GLYPH_ROWS; ++r) {
        for (std::int32_t k = 0; k < GLYPH_COLUMNS; ++k) {
            if ((glyph[static_cast<std::size_t>(r)] >> (GLYPH_COLUMNS - 1 - k) & 1) == 0) continue;
            put_pixel(screen, static_cast<std::int32_t>(left + static_cast<std::uint32_t>(k)),
                      static_cast<std::int32_t>(top + static_cast<std::uint32_t>(r)), index);
        }
    }
}

}  // namespace

void draw_number(ScreenBuffer& screen, std::int32_t x, std::int32_t y, std::int32_t value, std::int32_t colour)
{
    // A negative number shows no digits at all. Checked here, not by the
    // digit loop: for -10, -100 ... the first remainder is 0, and drawing it
    // would show a 0 that is not the number.
    if (value < 0) return;
    const auto index = static_cast<std::uint8_t>(colour);
    auto left = static_cast<std::uint32_t>(x);
    do {
        draw_glyph(screen, left, static_cast<std::uint32_t>(y), value % 10, index);
        value /= 10;
        left -= DIGIT_PITCH;
    } while (value > 0);
}

}  // namespace glymr
