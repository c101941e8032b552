#include "render/digits.h"

#include <utility>

namespace glymr {
namespace {

// How far a glyph's last pixel can lie from its top left one in the screen's bytes.
constexpr std::uint32_t GLYPH_SPAN = SCREEN_WIDTH * (DIGIT_ROWS - 1) + DIGIT_COLUMNS - 1;

constexpr bool lit(std::size_t digit, std::size_t pixel)
{
    const std::size_t r = pixel / DIGIT_COLUMNS, k = pixel % DIGIT_COLUMNS;
    return (DIGIT_GLYPHS[digit][r] >> (DIGIT_COLUMNS - 1 - k) & 1) != 0;
}

template <std::size_t DIGIT, std::size_t PIXEL>
void put_if_lit(std::uint8_t* corner, std::uint8_t index)
{
    if constexpr (lit(DIGIT, PIXEL)) corner[SCREEN_WIDTH * (PIXEL / DIGIT_COLUMNS) + PIXEL % DIGIT_COLUMNS] = index;
}

template <std::size_t DIGIT, std::size_t... PIXEL>
void put_glyph(std::uint8_t* corner, std::uint8_t index, std::index_sequence<PIXEL...>)
{
    (put_if_lit<DIGIT, PIXEL>(corner, index), ...);
}

// One function a digit that stores its glyph's lit pixels at offsets fixed
// when compiling, from its top left corner: drawing a digit tests no bit and
// reduces no address, one store a pixel.
template <std::size_t DIGIT>
void put_digit(std::uint8_t* corner, std::uint8_t index)
{
    put_glyph<DIGIT>(corner, index, std::make_index_sequence<DIGIT_ROWS * DIGIT_COLUMNS>{});
}

using PutDigit = void (*)(std::uint8_t*, std::uint8_t);

template <std::size_t... DIGIT>
constexpr std::array<PutDigit, sizeof...(DIGIT)> digit_putters(std::index_sequence<DIGIT...>)
{
    return {&put_digit<DIGIT>...};
}

constexpr auto PUT_DIGIT = digit_putters(std::make_index_sequence<DIGIT_GLYPHS.size()>{});

}  // namespace

// The pixels of for_each_number_pixel, a digit at a time; a digit whose
// pixels would run past the end of the storage, and wrap to its start, is
// drawn pixel by pixel.
void draw_number(ScreenBuffer& screen, std::int32_t x, std::int32_t y, std::int32_t value, std::int32_t colour)
{
    if (value < 0) return;
    const auto index = static_cast<std::uint8_t>(colour);
    auto left = static_cast<std::uint32_t>(x);
    const auto top = static_cast<std::uint32_t>(y);
    do {
        const std::int32_t digit = value % 10;
        const std::uint16_t corner = pixel_address(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top));
        if (std::uint32_t{corner} < SCREEN_STORAGE - GLYPH_SPAN) {
            PUT_DIGIT[static_cast<std::size_t>(digit)](&screen.bytes[corner], index);
        } else {
            for_each_glyph_pixel(digit, left, top, [&](std::uint32_t column, std::uint32_t row) {
                put_pixel(screen, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), index);
            });
        }
        value /= 10;
        left -= DIGIT_PITCH;
    } while (value > 0);
}

}  // namespace glymr
