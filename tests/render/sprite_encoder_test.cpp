/*
 * Checks encode_sprite mostly by round trip: a picture is encoded, draw_sprite decodes the record
 * onto a screen, and the result must match a screen painted pixel by pixel with put_pixel. Other
 * tests read the extent words straight from the record, expect std::invalid_argument for input the
 * record cannot hold, and check the drawn flags that mask_transparent leaves. Most pictures come
 * from make_picture, which turns a function of x and y into indices and drawn flags.
 */
#include "render/sprite_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "render/sprite.h"
#include "render/sprite_walk.h"

namespace glymr {
namespace {

using PixelAt = std::function<std::optional<std::uint8_t>(std::int32_t x, std::int32_t y)>;

IndexedPicture make_picture(std::int32_t width, std::int32_t height, const PixelAt& pixel_at)
{
    IndexedPicture picture = blank_picture(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const auto at = static_cast<std::size_t>(y * width + x);
            // An empty optional leaves the pixel undrawn. The test is on presence, not on the
            // value, so a returned 0 still marks its pixel as drawn.
            if (const auto index = pixel_at(x, y)) {
                picture.pixels[at] = *index;
                picture.drawn[at] = true;
            }
        }
    }
    return picture;
}

// Picture pixel (x, y) must land on screen at (screen_x + x - origin_x, screen_y + y - origin_y).
// In disc_around_origin, pixel (0, 20) with origin (20, 20) lands at (160 + 0 - 20, 100 + 20 - 20)
// = (140, 100).
struct RoundTrip {
    std::string name;
    IndexedPicture picture;
    std::int32_t origin_x;  // in the picture
    std::int32_t origin_y;
    std::int32_t screen_x;  // where the decoder puts the origin
    std::int32_t screen_y;
    std::int32_t record_bytes;  // -1 when the exact length is not the point
};

std::vector<RoundTrip> round_trips()
{
    std::vector<RoundTrip> cases;
    // 8 extent bytes + 6 bytes of row header, x and y per row + the 2-byte terminator.
    cases.push_back({"single_pixel", make_picture(1, 1, [](auto, auto) { return 5; }), 0, 0, 160, 100, 8 + 6 + 1 + 2});
    // Neighbours differ by 7 modulo 256, so nothing repeats and the row is expected to cost one
    // byte a pixel, 336 bytes in all; run codes would only add to that.
    cases.push_back({"full_screen_row", make_picture(320, 1, [](auto x, auto) { return x * 7 % 256; }), 160, 0, 160,
                     100, 8 + 6 + 320 + 2});
    // A run code keeps its length in seven bits, so 127 equal pixels are the most that fit in one
    // repeat run of two bytes, code and value.
    cases.push_back({"run_of_127", make_picture(127, 1, [](auto, auto) { return 9; }), 0, 0, 100, 50, 8 + 6 + 2 + 2});
    // 127 in one repeat run, the last pixel in a literal run of its own.
    cases.push_back(
        {"run_of_128", make_picture(128, 1, [](auto, auto) { return 9; }), 0, 0, 100, 50, 8 + 6 + 2 + 2 + 2});
    // Expects a plain row of 40 pixel bytes; a literal run of the same pixels would take 41,
    // because of its code byte.
    cases.push_back({"alternating_pixels", make_picture(40, 1, [](auto x, auto) { return x % 2 ? 3 : 4; }), 20, 0, 160,
                     100, 8 + 6 + 40 + 2});
    // 200 pixels that never repeat their neighbour need two literal runs
    // (127 + 73), then one repeat run of 100.
    cases.push_back({"long_literal_then_repeat",
                     make_picture(300, 1, [](auto x, auto) { return x < 200 ? x % 2 + 1 : 7; }), 150, 0, 160, 100,
                     8 + 6 + (1 + 127) + (1 + 73) + 2 + 2});
    // Holes split the line into separate rows, each with its own 6 bytes of header and position:
    // columns 0-1, 4-6 and 8-11 give 2, 3 and 4 pixel bytes, 37 bytes with extents and terminator.
    cases.push_back({"holes_in_a_row",
                     make_picture(12, 1,
                                  [](auto x, auto) -> std::optional<std::uint8_t> {
                                      if (x == 2 || x == 3 || x == 7) return std::nullopt;
                                      return static_cast<std::uint8_t>(40 + x);
                                  }),
                     6, 0, 160, 100, 8 + (6 + 2) + (6 + 3) + (6 + 4) + 2});
    // Index 0 is a colour like any other, so only the hole at (5, 1) may keep the background. A 0
    // that was skipped shows on the 0xFF background.
    cases.push_back({"index_0_drawn",
                     make_picture(6, 3,
                                  [](auto x, auto y) -> std::optional<std::uint8_t> {
                                      if (x == 5 && y == 1) return std::nullopt;
                                      return 0;
                                  }),
                     3, 1, 160, 100, -1});
    // A filled circle of radius 20 gives rows of many lengths; the index climbs from 16 at the
    // centre to 16 + 400 / 30 = 29 on the rim, so equal and unequal neighbours mix.
    cases.push_back({"disc_around_origin",
                     make_picture(41, 41,
                                  [](auto x, auto y) -> std::optional<std::uint8_t> {
                                      const int dx = x - 20;
                                      const int dy = y - 20;
                                      if (dx * dx + dy * dy > 400) return std::nullopt;
                                      return static_cast<std::uint8_t>(16 + (dx * dx + dy * dy) / 30);
                                  }),
                     20, 20, 160, 100, -1});
    // A picture placed by its position from an origin far outside it, as a
    // sprite drawn at screen origin (0, 0) is.
    cases.push_back({"origin_outside_picture",
                     make_picture(30, 10, [](auto x, auto y) { return static_cast<std::uint8_t>(x + y); }), -140, -90,
                     0, 0, -1});
    // With no row to store, extents and terminator are all that is left: 10 bytes.
    cases.push_back(
        {"nothing_drawn", make_picture(4, 4, [](auto, auto) { return std::nullopt; }), 2, 2, 160, 100, 8 + 2});
    return cases;
}

class SpriteEncoderRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SpriteEncoderRoundTrip, DecodingDrawsExactlyTheDrawnPixels)
{
    const RoundTrip& c = GetParam();
    const std::vector<std::uint8_t> record = encode_sprite(c.picture, c.origin_x, c.origin_y);
    if (c.record_bytes >= 0) {
        EXPECT_EQ(record.size(), static_cast<std::size_t>(c.record_bytes));
    }

    // The record sits between other bytes, so a decoder that stops early or
    // reads on past the terminator shows.
    const std::vector<std::uint8_t> before{0x11, 0x22, 0x33};
    // Taken as a row, these bytes are a header of 6, a plain row of three pixels, at x = 0 and y =
    // 0, so a decoder that misses the terminator would draw 0x55 at the origin.
    const std::vector<std::uint8_t> after{0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0x66};
    const auto cursor = static_cast<std::int32_t>(before.size());
    FileImage image;
    image.data.reserve(before.size() + record.size() + after.size());
    for (const auto* part : {&before, &record, &after}) image.data.insert(image.data.end(), part->begin(), part->end());
    image.size = static_cast<std::int32_t>(image.data.size());

    // Two backgrounds: a drawn pixel whose index equals one of them still
    // differs from the other.
    for (const std::uint8_t background : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        ScreenBuffer screen;
        screen.bytes.fill(background);
        ScreenBuffer expected = screen;
        for (std::int32_t y = 0; y < c.picture.height; ++y) {
            for (std::int32_t x = 0; x < c.picture.width; ++x) {
                const auto at = static_cast<std::size_t>(y * c.picture.width + x);
                if (c.picture.drawn[at])
                    put_pixel(expected, c.screen_x + x - c.origin_x, c.screen_y + y - c.origin_y, c.picture.pixels[at]);
            }
        }
        // The cursor alone is 3, so no right end can be -1; a decoder that leaves the value unset
        // fails the check below.
        std::int32_t decode_end = -1;
        draw_sprite(image, cursor, c.screen_x, c.screen_y, false, screen, decode_end);
        EXPECT_EQ(decode_end, cursor + static_cast<std::int32_t>(record.size())) << "background " << int{background};
        // The whole storage is compared, so a stray store outside the picture fails as well.
        EXPECT_TRUE(screen.bytes == expected.bytes) << "background " << int{background};
    }
}

// The case names become part of the test names, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, SpriteEncoderRoundTrip, ::testing::ValuesIn(round_trips()),
                         [](const auto& info) { return info.param.name; });

// The expected extents are distances from the origin in the order right, left, top, bottom, and
// none goes below 0. For origin_inside, 5 x 3 with origin (1, 2), they are 5 - 1 - 1 = 3, 1, 2 and
// 3 - 1 - 2 = 0. For origin_after_picture the right side would be 10 - 1 - 20 = -11 and is stored
// as 0.
struct ExtentCase {
    std::string name;
    std::int32_t width, height, origin_x, origin_y;
    SpriteHeader expected;
};

class SpriteEncoderExtents : public ::testing::TestWithParam<ExtentCase> {};

// The declared area holds the whole picture and the origin.
TEST_P(SpriteEncoderExtents, DeclareTheAreaOfPictureAndOrigin)
{
    const ExtentCase& c = GetParam();
    const auto record =
        encode_sprite(make_picture(c.width, c.height, [](auto, auto) { return 1; }), c.origin_x, c.origin_y);
    // word(6) reads byte 7, so a shorter record has to end the test here.
    ASSERT_GE(record.size(), 8u);
    // Words are stored low byte first: 0x3F, 0x01 reads as 319.
    const auto word = [&](std::size_t at) { return record[at] | record[at + 1] << 8; };
    EXPECT_EQ(word(0), c.expected.right);
    EXPECT_EQ(word(2), c.expected.left);
    EXPECT_EQ(word(4), c.expected.top);
    EXPECT_EQ(word(6), c.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SpriteEncoderExtents,
                         ::testing::Values(ExtentCase{"origin_inside", 5, 3, 1, 2, {3, 1, 2, 0}},
                                           ExtentCase{"origin_top_left", 320, 200, 0, 0, {319, 0, 0, 199}},
                                           ExtentCase{"origin_before_picture", 10, 4, -150, -90, {159, 0, 0, 93}},
                                           ExtentCase{"origin_after_picture", 10, 4, 20, 9, {0, 20, 9, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST(SpriteEncoder, RefusesWhatTheRecordCannotHold)
{
    const IndexedPicture pixel = make_picture(1, 1, [](auto, auto) { return 1; });
    // The pixel would need x = -40000, below the -32768 that a row's signed 16-bit x can hold,
    // although 40000 would still fit an unsigned extent word. The next two calls fail the other
    // way, with y = 32769 and x = 70000.
    EXPECT_THROW(encode_sprite(pixel, 40000, 0), std::invalid_argument);
    EXPECT_THROW(encode_sprite(pixel, 0, -32769), std::invalid_argument);
    EXPECT_THROW(encode_sprite(pixel, -70000, 0), std::invalid_argument);

    IndexedPicture short_of_pixels = pixel;
    // Width and height still say 1 x 1, so the picture now promises a pixel that its list does not
    // hold.
    short_of_pixels.pixels.clear();
    EXPECT_THROW(encode_sprite(short_of_pixels, 0, 0), std::invalid_argument);
}

TEST(SpriteEncoder, MaskTransparentLeavesOutOneIndex)
{
    IndexedPicture picture = blank_picture(3, 1);
    picture.pixels = {0, 255, 0};
    // The transparent index is the one passed in, not a fixed 0, so both zeros must come out as
    // drawn.
    mask_transparent(picture, 255);
    EXPECT_EQ(picture.drawn, (PictureBytes{true, false, true}));
}

}  // namespace
}  // namespace glymr
