#pragma once
// The small 3x5 digits of the offset and size overlay.
#include <array>
#include <cstdint>

#include "render/screen.h"

namespace glymr {

inline constexpr std::int32_t DIGIT_ROWS = 5;
inline constexpr std::int32_t DIGIT_COLUMNS = 3;
inline constexpr std::uint32_t DIGIT_PITCH = 4;  // three columns of glyph and one blank

// One glyph per digit, top row first; in each row bit 2 is the left column.
inline constexpr std::array<std::array<std::uint8_t, DIGIT_ROWS>, 10> DIGIT_GLYPHS = {{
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

// Calls put(column, row) for every lit pixel of the glyph of `digit`, its
// top left corner at (left, top).
template <typename PutPixel>
void for_each_glyph_pixel(std::int32_t digit, std::uint32_t left, std::uint32_t top, PutPixel put)
{
    const auto& glyph = DIGIT_GLYPHS[static_cast<std::size_t>(digit)];
    for (std::int32_t r = 0; r < DIGIT_ROWS; ++r) {
        for (std::int32_t k = 0; k < DIGIT_COLUMNS; ++k) {
            if ((glyph[static_cast<std::size_t>(r)] >> (DIGIT_COLUMNS - 1 - k) & 1) == 0) continue;
            put(left + static_cast<std::uint32_t>(k), top + static_cast<std::uint32_t>(r));
        }
    }
}

// Calls put(column, row) for every pixel of `value` written right-aligned:
// its last digit's left edge at column x, every digit's top at row y, 4
// columns per digit. Negative values have no pixels. Columns and rows step
// in unsigned arithmetic, so that no starting point can overflow; the
// screen takes them modulo 65536.
template <typename PutPixel>
void for_each_number_pixel(std::int32_t x, std::int32_t y, std::int32_t value, PutPixel put)
{
    // Checked here, not by the digit loop: for -10, -100 ... the first
    // remainder is 0, and drawing it would show a 0 that is not the number.
    if (value < 0) return;
    auto left = static_cast<std::uint32_t>(x);
    const auto top = static_cast<std::uint32_t>(y);
    do {
        for_each_glyph_pixel(value % 10, left, top, put);
        value /= 10;
        left -= DIGIT_PITCH;
    } while (value > 0);
}

// How many columns a non-negative `value` takes when drawn: from the left
// edge of its first digit to the right edge of its last.
constexpr std::int32_t number_width(std::int32_t value)
{
    std::int32_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits * static_cast<std::int32_t>(DIGIT_PITCH) - 1;
}

// Draws `value` as above into the screen, in the low 8 bits of `colour`.
void draw_number(ScreenBuffer& screen, std::int32_t x, std::int32_t y, std::int32_t value, std::int32_t colour);

}  // namespace glymr
