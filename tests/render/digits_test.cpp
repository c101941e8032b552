/*
 * Checks the number drawing against a second, independent drawing made from a font written out as
 * text. Each case draws into a screen filled with a marker value and compares the whole storage,
 * so a missing pixel and a stray one both fail. Cases cover the digits, the colour, the ends of
 * the storage and negative values, which must draw nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "render/digits.h"

namespace glymr {
namespace {

// Differs from the indices the cases draw with, 15 and 0, so that pixels drawn in colour 0 can be
// told from pixels left alone.
constexpr std::uint8_t UNTOUCHED = 0x5A;

// The font as drawn: '#' set, '.' left alone, top row first.
const std::vector<std::vector<std::string>> FONT = {
    {"###", "#.#", "#.#", "#.#", "###"}, {"..#", "..#", "..#", "..#", "..#"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "..#"},
};

ScreenBuffer untouched_screen()
{
    ScreenBuffer screen;
    screen.bytes.fill(UNTOUCHED);
    return screen;
}

// The screen after `digits` were drawn right-aligned from the font above.
ScreenBuffer expected_screen(const std::string& digits, std::int32_t x, std::int32_t y, std::uint8_t index)
{
    ScreenBuffer screen = untouched_screen();
    // `x` is the left column of the last digit, and a digit takes three columns and a gap: "10" at
    // 317 starts at 313. For an empty string the subtraction wraps round, but the loop then never
    // uses the result.
    std::int32_t left = x - 4 * static_cast<std::int32_t>(digits.size() - 1);
    for (char digit : digits) {
        const auto& glyph = FONT[static_cast<std::size_t>(digit - '0')];
        for (std::int32_t r = 0; r < 5; ++r)
            for (std::int32_t k = 0; k < 3; ++k)
                if (glyph[r][k] == '#') put_pixel(screen, left + k, y + r, index);
        left += 4;
    }
    return screen;
}

// `colour` is wider than a pixel on purpose: 0x10F must draw as 0x0F.
struct NumberCase {
    std::string name;
    std::int32_t x, y, value, colour;
    std::string shown;  // the digits expected, empty for none
};

// Makes a failure show the name of the case instead of the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class DrawNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DrawNumber, SetsExactlyTheGlyphPixels)
{
    const NumberCase& c = GetParam();
    ScreenBuffer screen = untouched_screen();
    draw_number(screen, c.x, c.y, c.value, c.colour);
    const ScreenBuffer expected = expected_screen(c.shown, c.x, c.y, static_cast<std::uint8_t>(c.colour));
    // Runs past the visible picture, because some cases draw below row 199.
    for (std::int32_t i = 0; i < SCREEN_STORAGE; ++i)
        ASSERT_EQ(screen.bytes[i], expected.bytes[i]) << "storage byte " << i << " (column " << i % 320 << ", row "
                                                      << i / 320 << ")";
}

// An 8 at column 253, row 200 has its last pixel at 204 * 320 + 255, which is storage byte 65535.
// One column further, that pixel goes to byte 0. The function at the end supplies the test names,
// which must be unique.
INSTANTIATE_TEST_SUITE_P(
    Overlay, DrawNumber,
    ::testing::Values(NumberCase{"zero", 317, 195, 0, 15, "0"}, NumberCase{"ten", 317, 195, 10, 15, "10"},
                      NumberCase{"every_digit", 317, 0, 1234567890, 15, "1234567890"},
                      NumberCase{"largest", 317, 195, INT32_MAX, 15, "2147483647"},
                      NumberCase{"colour_0", 317, 0, 98, 0, "98"},
                      NumberCase{"colour_low_8_bits_only", 317, 0, 5, 0x10F, "5"},
                      NumberCase{"wraps_past_the_corner", 318, 198, 8, 15, "8"},
                      NumberCase{"ends_on_the_last_byte", 253, 200, 8, 15, "8"},
                      NumberCase{"wraps_to_the_first_byte", 254, 200, 8, 15, "8"},
                      NumberCase{"minus_one", 317, 195, -1, 15, ""}, NumberCase{"minus_five", 317, 195, -5, 15, ""},
                      NumberCase{"minus_ten", 317, 195, -10, 15, ""},
                      NumberCase{"minus_hundred", 317, 195, -100, 15, ""},
                      NumberCase{"lowest", 317, 195, INT32_MIN, 15, ""}),
    [](const auto& info) { return info.param.name; });

TEST(DrawNumber, TenDigitsReachColumn281)
{
    ScreenBuffer screen = untouched_screen();
    draw_number(screen, 317, 195, INT32_MAX, 15);
    // Ten digits put the first one at 317 - 4 * 9 = 281. It is a 2, whose top row is fully set, so
    // its corner pixel must be drawn.
    EXPECT_EQ(get_pixel(screen, 281, 195), 15);
    for (std::int32_t row = 195; row < 200; ++row) EXPECT_EQ(get_pixel(screen, 280, row), UNTOUCHED);
}

}  // namespace
}  // namespace glymr
