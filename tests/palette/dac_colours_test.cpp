/*
 * Checks how palette components become packed screen pixels, first one component at a time and
 * then for a whole picture. The second test fills a screen buffer at its corners, copies the
 * visible part, builds the colours from the palette and looks up single packed pixels.
 */
#include "palette/dac_colours.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace glymr {
namespace {

TEST(WidenComponent, SixBitsBecomeEightWithFullIntensityAt63)
{
    const std::vector<std::pair<int, int>> cases = {
        {0, 0},     {1, 4}, {32, 130}, {63, 255}, {64 + 1, 4},  // the DAC keeps only the low six bits
        {255, 255},
    };
    for (const auto& [six, eight] : cases) {
        EXPECT_EQ(widen_component(static_cast<std::uint8_t>(six)), eight) << six;
    }
}

TEST(ConvertPicture, EachPixelTakesItsEntrysWidenedColour)
{
    Palette palette{};
    const auto set = [&](int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        palette[3 * index] = r;
        palette[3 * index + 1] = g;
        palette[3 * index + 2] = b;
    };
    set(1, 63, 0, 0);
    set(2, 0, 32, 1);
    set(255, 63, 63, 63);

    ScreenBuffer screen;
    screen.bytes[0] = 1;                  // top-left
    screen.bytes[319] = 2;                // top-right
    screen.bytes[320] = 255;              // start of the second row
    screen.bytes[SCREEN_PIXELS - 1] = 2;  // bottom-right
    // The first byte past the picture gets an index of its own, so a copy that started one byte
    // late would bring it in at the end, where 2 is expected.
    screen.bytes[SCREEN_PIXELS] = 1;      // beyond the picture: never shown

    auto picture = std::make_unique<VisiblePicture>();
    copy_visible_picture(screen, *picture);
    auto packed = std::make_unique<PackedPicture>();
    convert_picture(*picture, dac_colours(palette), *packed);

    EXPECT_EQ((*packed)[0], 0xFFFF0000u);
    // Entry 2 is {0, 32, 1}, which widens to 0, 130 and 4: the bytes 00, 82 and 04 under a full
    // alpha byte.
    EXPECT_EQ((*packed)[319], 0xFF008204u);
    EXPECT_EQ((*packed)[320], 0xFFFFFFFFu);
    EXPECT_EQ((*packed)[1], 0xFF000000u);  // entry 0: black, fully opaque
    EXPECT_EQ((*packed)[SCREEN_PIXELS - 1], 0xFF008204u);
}

}  // namespace
}  // namespace glymr
