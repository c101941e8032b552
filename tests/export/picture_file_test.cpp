/*
 * Checks exported pictures pixel by pixel, from a sprite record through painting to the encoded
 * file. PNG tests write into a temporary directory and read the stored form back with libpng,
 * while the BMP test inspects the encoded bytes in memory. The recurring question is how undrawn
 * pixels are kept apart from drawn ones: a free palette index, RGBA when no index is free, or a
 * background index in a BMP. The helpers that choose that index and enlarge the rows are also
 * tested directly, on pictures built by hand.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <sstream>
#include <string>

#include "palette/palettes.h"
#include "export/bmp_picture.h"
#include "support/sprite_file_fixtures.h"
#include "catalog/picture_colours.h"
#include "export/png_picture.h"
#include "export/png_read.h"
#include "render/sprite_record.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::SpriteRecord;
using testing::TempDir;
using testing::image_of;

// Negative, so it can't be mistaken for any of the palette indices 0 to 255.
constexpr int NOT_DRAWN = -1;

// 3 x 2 pixels, the origin at the top left; index 0 is drawn (black, not
// transparent) and indices 0, 9 and 200 are used, so 1 is the lowest free.
//   0   9   .
//   .  200 200
const Bytes SMALL_SPRITE =
    SpriteRecord().extents(2, 0, 0, 1).plain_row(0, 0, {0, 9}).run_row(1, 1, 2, {0x05, 200}).terminator().bytes();
// Indexed by row first, then column, so a lookup is SMALL_PIXELS[y][x].
const std::vector<std::vector<int>> SMALL_PIXELS{{0, 9, NOT_DRAWN}, {NOT_DRAWN, 200, 200}};

// The record is measured first because painting takes the measured layout; both start at offset 0
// of the image.
SpritePicture picture_of(const Bytes& record)
{
    const FileImage image = image_of(record);
    return paint_sprite(image, 0, measure_sprite(image, 0));
}

struct Written {
    TempDir dir;
    testing::StoredPng png;
    std::string errors;
};

// Expectations here are EXPECT, since an ASSERT can't be used in a function that returns a value.
// After a failed write the reading still goes on, so callers assert that png.error is empty before
// they look at pixels.
std::unique_ptr<Written> write_and_read(const SpritePicture& picture, std::int32_t scale)
{
    auto written = std::make_unique<Written>();
    std::ostringstream errors;
    const auto path = written->dir / "sprite.png";
    const Console console{errors};
    EXPECT_EQ(write_png_picture(path, picture, widen_palette(WC1), scale, std::nullopt, SaveMode::create_new, console),
              0);
    written->errors = errors.str();
    written->png = testing::read_png(path);
    return written;
}

// The palette is flat, three components to an entry, so index 9 reads elements 27, 28 and 29. The
// components are widened here one by one, as a check on what widen_palette put into the file.
std::array<std::uint8_t, 3> widened(const Palette& palette, int index)
{
    const auto at = static_cast<std::size_t>(index) * 3;
    return {widen_component(palette[at]), widen_component(palette[at + 1]), widen_component(palette[at + 2])};
}

class SmallSpritePng : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(SmallSpritePng, EveryPixelAtEveryScaleWithTheUndrawnOnesTransparent)
{
    const std::int32_t scale = GetParam();
    const auto written = write_and_read(picture_of(SMALL_SPRITE), scale);
    const testing::StoredPng& png = written->png;
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(written->errors, "");
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    ASSERT_EQ(png.width, static_cast<std::uint32_t>(3 * scale));
    ASSERT_EQ(png.height, static_cast<std::uint32_t>(2 * scale));
    // Index 1, unused by the sprite, is the only transparent one.
    EXPECT_EQ(png.alpha, (std::vector<std::uint8_t>{255, 0}));
    // The size is asserted before the loop, which reads up to byte 767. The full palette is
    // expected even though the sprite uses only three of its entries.
    ASSERT_EQ(png.palette.size(), 768u);
    for (int i = 0; i < 256; ++i) {
        const auto at = static_cast<std::size_t>(i) * 3;
        ASSERT_EQ((std::array<std::uint8_t, 3>{png.palette[at], png.palette[at + 1], png.palette[at + 2]}),
                  widened(WC1, i));
    }
    for (std::uint32_t y = 0; y < png.height; ++y) {
        for (std::uint32_t x = 0; x < png.width; ++x) {
            const auto factor = static_cast<std::uint32_t>(scale);
            // Integer division maps an enlarged pixel back to its source: at scale 3, x = 5 and y
            // = 0 give column 1 of row 0, which is index 9. Undrawn pixels are expected to hold 1,
            // the index whose alpha is 0.
            const int expected = SMALL_PIXELS[y / factor][x / factor];
            EXPECT_EQ(png.pixels[y * png.width + x], expected == NOT_DRAWN ? 1 : expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PngPicture, SmallSpritePng, ::testing::Values(1, 3));

TEST(PngPicture, WidenedColoursReachFullIntensity)
{
    EXPECT_EQ(widened(WC1, 15), (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(widen_component(0), 0);
}

// 256 pixels of every index in one row, and a second row that is `holes`
// pixels short of it.
Bytes all_indices(int holes)
{
    // The second row drops its first `holes` values and starts that many pixels further right, so
    // in both rows a drawn pixel's index equals its x. With holes = 1 the second row holds 1 to
    // 255 from x = 1, and only its first pixel is undrawn.
    Bytes every;
    for (int i = 0; i < 256; ++i) every.push_back(static_cast<std::uint8_t>(i));
    const Bytes second(every.begin() + holes, every.end());
    return SpriteRecord()
        .extents(255, 0, 0, 1)
        .plain_row(0, 0, every)
        .plain_row(static_cast<std::int16_t>(holes), 1, second)
        .terminator()
        .bytes();
}

// One hole is enough: all 256 indices are taken, none is left to mark it, and the picture has to
// be stored as RGBA instead of with a palette.
TEST(PngPicture, AllIndicesUsedAndSomeUndrawnGivesRgba)
{
    const auto written = write_and_read(picture_of(all_indices(1)), 1);
    const testing::StoredPng& png = written->png;
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.colour_type, PNG_COLOR_TYPE_RGBA);
    ASSERT_EQ(png.pixels.size(), 256u * 2 * 4);
    for (std::size_t x = 0; x < 256; ++x) {
        const auto expected = widened(WC1, static_cast<int>(x));
        for (std::size_t row = 0; row < 2; ++row) {
            // Four bytes a pixel and 256 pixels a row, so the hole at x = 0 of row 1 starts at
            // byte 1024.
            const std::uint8_t* pixel = png.pixels.data() + (row * 256 + x) * 4;
            if (row == 1 && x == 0) {
                // Only alpha is checked for the hole; its colour is left open.
                EXPECT_EQ(pixel[3], 0) << "the undrawn pixel";
                continue;
            }
            EXPECT_EQ((std::array<std::uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}),
                      (std::array<std::uint8_t, 4>{expected[0], expected[1], expected[2], 255}))
                << x << "," << row;
        }
    }
}

// Using every index doesn't by itself call for RGBA: with no hole nothing needs a spare index, and
// the palette form is kept without alpha entries.
TEST(PngPicture, NothingUndrawnNeedsNoTransparency)
{
    const auto written = write_and_read(picture_of(all_indices(0)), 1);
    EXPECT_EQ(written->png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(written->png.alpha.empty());
}

// A one-row picture: each value its index, NOT_DRAWN undrawn (holding
// `kept`, as a sheet's undrawn pixels hold its gutter's index).
SpritePicture row_picture(const std::vector<int>& row, std::uint8_t kept)
{
    SpritePicture picture = undrawn_picture(static_cast<std::int32_t>(row.size()), 1);
    for (std::size_t x = 0; x < row.size(); ++x) {
        picture.pixels[x] = row[x] == NOT_DRAWN ? kept : static_cast<std::uint8_t>(row[x]);
        picture.drawn[x] = row[x] == NOT_DRAWN ? 0 : 1;
    }
    return picture;
}

// The index an undrawn pixel happens to hold is not a used one, and an
// undrawn pixel anywhere, first or last, is seen.
TEST(PictureColours, TransparencyIsTheLowestIndexNoDrawnPixelUses)
{
    std::vector<int> every(256);
    for (int i = 0; i < 256; ++i) every[static_cast<std::size_t>(i)] = i;
    std::vector<int> every_and_undrawn = every;
    every_and_undrawn.push_back(NOT_DRAWN);
    // Long runs: a stretch of many undrawn pixels is passed over as a block,
    // which must still see the drawn pixels around it.
    std::vector<int> undrawn_run(200, NOT_DRAWN);
    // Index 1 is drawn only at position 130, deep in the undrawn stretch. If that pixel were
    // passed over, the answer would be 1 instead of 2.
    undrawn_run.front() = 0;
    undrawn_run[130] = 1;
    std::vector<int> drawn_run(200, 0);
    drawn_run[130] = 1;
    struct Case {
        const char* name;
        std::vector<int> row;
        std::uint8_t kept;
        bool needed;
        // The lowest free index is given even when none is needed, and -1 when all 256 are used.
        // So needed = true with index = -1 is the combination that leaves no palette index for
        // transparency.
        int index;
    };
    const Case cases[] = {
        {"all drawn", {0, 2, 1}, 0, false, 3},
        {"undrawn holding a free index", {NOT_DRAWN, 1, 2}, 0, true, 0},
        {"undrawn last, holding a used one", {0, 1, NOT_DRAWN}, 1, true, 2},
        {"nothing drawn", {NOT_DRAWN, NOT_DRAWN}, 7, true, 0},
        {"every index drawn", every, 0, false, -1},
        {"every index and one undrawn", every_and_undrawn, 0, true, -1},
        {"long undrawn runs around drawn pixels", undrawn_run, 1, true, 2},
        {"a long drawn run", drawn_run, 0, false, 2},
    };
    for (const Case& c : cases) {
        const Transparency transparency = choose_transparency(row_picture(c.row, c.kept));
        EXPECT_EQ(transparency.needed, c.needed) << c.name;
        EXPECT_EQ(transparency.index, c.index) << c.name;
    }
}

// A row at scale 1 and enlarged: drawn pixels keep their index, undrawn
// ones take the one given, whatever they hold.
TEST(PictureColours, IndexRowsAtEveryScale)
{
    // The undrawn pixel holds 5, the same as the drawn one before it, so the two differ only in
    // their drawn flags.
    const SpritePicture picture = row_picture({5, NOT_DRAWN, 0, 255}, 5);
    struct Case {
        std::int32_t scale;
        std::vector<std::uint8_t> row;
    };
    const Case cases[] = {
        {1, {5, 9, 0, 255}},
        {2, {5, 5, 9, 9, 0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        // Filled with 1, a value in neither expected row, so a byte that was never written shows
        // up as a mismatch.
        std::vector<std::uint8_t> row(c.row.size(), 1);
        scaled_index_row(picture, 0, c.scale, 9, row.data());
        EXPECT_EQ(row, c.row) << c.scale;
    }
}

TEST(PngPicture, AnExistingFileIsLeftAlone)
{
    TempDir dir;
    // Three bytes that are no PNG, so any write to the file would change what is read back below.
    testing::write_file(dir / "sprite.png", {1, 2, 3});
    std::ostringstream errors;
    EXPECT_EQ(write_png_picture(dir / "sprite.png", picture_of(SMALL_SPRITE), widen_palette(WC1), 1, std::nullopt,
                                SaveMode::create_new, Console{errors}),
              -1);
    EXPECT_EQ(testing::read_file(dir / "sprite.png"), (Bytes{1, 2, 3}));
    EXPECT_EQ(errors.str(), "glymr-export: " + (dir / "sprite.png").string() +
                                " already exists; not overwritten (--force replaces it)\n");
}

// Reads four bytes, lowest first: 0x36, 0x04, 0, 0 give 0x0436, or 1078. Each char goes through
// uint8_t because a signed char of 0x80 or more would otherwise be negative.
std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

TEST(BmpPicture, RowsBottomUpPaddedWithTheBackgroundForUndrawnPixels)
{
    constexpr std::int32_t scale = 3;
    // An index the sprite doesn't use, so background pixels can't pass for drawn ones.
    constexpr std::uint8_t background = 42;
    const std::string bmp = encode_bmp_picture(picture_of(SMALL_SPRITE), widen_palette(WC2), scale, background);
    // 9 pixels a row, padded to 12 bytes; 6 rows.
    constexpr std::uint32_t stride = 12;
    // A 14-byte file header, a 40-byte info header and 256 colours of 4 bytes put the pixels at
    // 1078; six rows of 12 bytes then make a file of 1150.
    constexpr std::uint32_t pixel_offset = 14 + 40 + 1024;
    ASSERT_EQ(bmp.size(), pixel_offset + stride * 6);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The fields read here are, in order, the file size, the start of the pixels, the width, the
    // height and the size of the pixel data.
    EXPECT_EQ(le32(bmp, 2), bmp.size());
    EXPECT_EQ(le32(bmp, 10), pixel_offset);
    EXPECT_EQ(le32(bmp, 18), 9u);
    EXPECT_EQ(le32(bmp, 22), 6u);
    EXPECT_EQ(le32(bmp, 34), stride * 6);
    const auto colour = widened(WC2, 7);
    // BMP colours are stored blue, green, red and a spare byte, so entry 7 has its blue at byte 82
    // and its red at 84.
    EXPECT_EQ(static_cast<std::uint8_t>(bmp[54 + 4 * 7]), colour[2]);
    EXPECT_EQ(static_cast<std::uint8_t>(bmp[54 + 4 * 7 + 2]), colour[0]);
    for (std::uint32_t file_row = 0; file_row < 6; ++file_row) {
        // Rows are stored from the bottom up: file row 0 is y = 5, which at scale 3 comes from
        // sprite row 1.
        const std::uint32_t y = 5 - file_row;
        for (std::uint32_t x = 0; x < stride; ++x) {
            const auto stored = static_cast<std::uint8_t>(bmp[pixel_offset + file_row * stride + x]);
            if (x >= 9) {
                EXPECT_EQ(stored, 0) << "padding";
                continue;
            }
            const int expected = SMALL_PIXELS[y / scale][x / scale];
            EXPECT_EQ(stored, expected == NOT_DRAWN ? background : expected) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace glymr
