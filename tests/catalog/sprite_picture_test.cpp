#include "catalog/sprite_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "data/directory.h"
#include "data/format.h"
#include "support/sprite_file_fixtures.h"
#include "render/sprite.h"
#include "render/sprite_record.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::SpriteRecord;
using testing::image_of;

constexpr std::int32_t ORIGIN_X = 160;
constexpr std::int32_t ORIGIN_Y = 100;

// What the viewer draws for the record, told apart from what it leaves: the
// record drawn over a screen of 0 and over one of 255 agrees exactly where
// a row drew.
struct ScreenResult {
    std::unique_ptr<ScreenBuffer> on_0 = std::make_unique<ScreenBuffer>();
    std::unique_ptr<ScreenBuffer> on_255 = std::make_unique<ScreenBuffer>();
    std::int32_t decode_end = -1;

    bool drawn(std::int32_t at) const { return on_0->bytes[at] == on_255->bytes[at]; }
};

ScreenResult draw_on_screen(const FileImage& image, std::int32_t offset)
{
    ScreenResult result;
    result.on_255->bytes.fill(255);
    draw_sprite(image, offset, ORIGIN_X, ORIGIN_Y, false, *result.on_0, result.decode_end);
    std::int32_t second_end = -1;
    draw_sprite(image, offset, ORIGIN_X, ORIGIN_Y, false, *result.on_255, second_end);
    return result;
}

// The exported picture holds exactly the viewer's pixels: each drawn one at
// its place from the origin, nothing else drawn. Records here stay inside
// the screen, where nothing wraps.
void expect_same_pixels(const FileImage& image, std::int32_t offset, const std::string& what)
{
    SCOPED_TRACE(what + " at offset " + std::to_string(offset));
    const SpriteLayout layout = measure_sprite(image, offset);
    const SpritePicture picture = paint_sprite(image, offset, layout);
    const ScreenResult screen = draw_on_screen(image, offset);

    EXPECT_EQ(layout.end.ended_normally ? layout.end.end : -1, screen.decode_end);
    std::int32_t drawn_in_picture = 0;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const auto at = static_cast<std::size_t>(y * picture.width + x);
            const std::int32_t column = ORIGIN_X + x - layout.origin_x();
            const std::int32_t row = ORIGIN_Y + y - layout.origin_y();
            const bool on_screen = column >= 0 && column < SCREEN_WIDTH && row >= 0 && row < SCREEN_HEIGHT;
            if (!picture.drawn[at]) {
                if (on_screen) {
                    EXPECT_FALSE(screen.drawn(row * SCREEN_WIDTH + column)) << x << "," << y;
                }
                continue;
            }
            ++drawn_in_picture;
            ASSERT_TRUE(on_screen) << x << "," << y;
            EXPECT_EQ(picture.pixels[at], screen.on_0->bytes[static_cast<std::size_t>(row * SCREEN_WIDTH + column)])
                << x << "," << y;
        }
    }
    std::int32_t drawn_on_screen = 0;
    for (std::int32_t at = 0; at < SCREEN_STORAGE; ++at) drawn_on_screen += screen.drawn(at) ? 1 : 0;
    EXPECT_EQ(drawn_in_picture, drawn_on_screen);
}

TEST(SpritePicture, SameAsTheViewerOnEveryDirectoryEntryOfWrittenFiles)
{
    std::mt19937 random(7);
    const std::vector<std::pair<std::string, WrittenFile>> files{
        {"FIGHTER.WC1", testing::fighter_file(11)},
        {"SPRITES.SHP", write_flat_shape_file(testing::random_table(random, 6, 2))},
        {"CHUNKS.IFF", write_iff_file({{"SHAP", {testing::random_table(random, 3, 1)}},
                                       {"VSHP", {testing::random_table(random, 2, 0)}}})},
    };
    for (const auto& [name, file] : files) {
        const FileImage image = image_of(file.bytes);
        for (const std::int32_t offset : file.sprite_offsets) expect_same_pixels(image, offset, name);
        for (const std::int32_t offset : file.hidden_offsets) expect_same_pixels(image, offset, name + " hidden");
    }
}

// Rows of every kind the decoder knows, some of them cut off by the end of
// the bytes: plain and run-encoded, empty ones, runs of length 0, runs that
// carry past the pixel count, rows outside the declared area and over one
// another.
Bytes random_record(std::mt19937& random)
{
    auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    SpriteRecord record;
    record.extents(static_cast<std::uint16_t>(uniform(0, 120)), static_cast<std::uint16_t>(uniform(0, 120)),
                   static_cast<std::uint16_t>(uniform(0, 80)), static_cast<std::uint16_t>(uniform(0, 80)));
    const int rows = uniform(0, 12);
    for (int r = 0; r < rows; ++r) {
        const auto x = static_cast<std::int16_t>(uniform(-130, 60));
        const auto y = static_cast<std::int16_t>(uniform(-90, 90));
        const int pixel_count = uniform(0, 40);
        if (uniform(0, 1) == 0) {
            Bytes pixels;
            for (int i = 0; i < pixel_count; ++i) pixels.push_back(static_cast<std::uint8_t>(uniform(0, 255)));
            record.plain_row(x, y, pixels);
            continue;
        }
        Bytes runs;
        for (int drawn = 0; drawn < pixel_count;) {
            const int length = uniform(0, 20);
            const bool repeat = uniform(0, 1) == 1;
            runs.push_back(static_cast<std::uint8_t>(length << 1 | (repeat ? 1 : 0)));
            for (int i = 0; i < (repeat ? 1 : length); ++i) runs.push_back(static_cast<std::uint8_t>(uniform(0, 255)));
            drawn += length;
        }
        record.run_row(x, y, static_cast<std::uint16_t>(pixel_count), runs);
    }
    record.terminator();
    Bytes bytes = record.bytes();
    if (uniform(0, 3) == 0) bytes.resize(static_cast<std::size_t>(uniform(0, static_cast<int>(bytes.size()))));
    return bytes;
}

TEST(SpritePicture, SameAsTheViewerOnRandomRecords)
{
    std::mt19937 random(2024);
    for (int i = 0; i < 2000; ++i) {
        const FileImage image = image_of(random_record(random));
        expect_same_pixels(image, 0, "random record " + std::to_string(i));
        if (::testing::Test::HasFailure()) return;
    }
}

// Whether the picture draws any pixel in columns [x0, x1) of rows [y0, y1).
bool draws_within(const SpritePicture& picture, std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1)
{
    for (std::int32_t y = y0; y < y1; ++y)
        for (std::int32_t x = x0; x < x1; ++x)
            if (picture.drawn[static_cast<std::size_t>(y * picture.width + x)]) return true;
    return false;
}

// The one walk that measures and paints at once against the two walks, on
// records of every kind: into the picture the two make, the same layout and
// pixels; into one short of a column or row on any side, outside exactly
// when the picture draws in what was taken off.
TEST(SpritePicture, MeasuredAndPaintedInOneWalkAsInTwo)
{
    std::mt19937 random(2025);
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE("random record " + std::to_string(i));
        const FileImage image = image_of(random_record(random));
        const SpriteLayout layout = measure_sprite(image, 0);
        const SpritePicture two_walks = paint_sprite(image, 0, layout);
        SpritePicture one_walk = undrawn_picture(layout.width(), layout.height());
        const FramedSprite framed = measure_and_paint(image, 0, one_walk, layout.origin_x(), layout.origin_y());
        EXPECT_TRUE(framed.inside);
        EXPECT_EQ(framed.layout.area(), layout.area());
        EXPECT_EQ(framed.layout.origin_x(), layout.origin_x());
        EXPECT_EQ(framed.layout.origin_y(), layout.origin_y());
        EXPECT_EQ(framed.layout.rows, layout.rows);
        EXPECT_EQ(framed.layout.end.ended_normally, layout.end.ended_normally);
        EXPECT_EQ(framed.layout.end.end, layout.end.end);
        EXPECT_EQ(one_walk.pixels, two_walks.pixels);
        EXPECT_EQ(one_walk.drawn, two_walks.drawn);

        const std::int32_t w = layout.width(), h = layout.height();
        struct Shorter {
            const char* side;
            std::int32_t width, height, origin_x, origin_y;
            bool drawn_there;
        };
        const Shorter shorter[] = {
            {"left", w - 1, h, layout.origin_x() - 1, layout.origin_y(), draws_within(two_walks, 0, 1, 0, h)},
            {"right", w - 1, h, layout.origin_x(), layout.origin_y(), draws_within(two_walks, w - 1, w, 0, h)},
            {"top", w, h - 1, layout.origin_x(), layout.origin_y() - 1, draws_within(two_walks, 0, w, 0, 1)},
            {"bottom", w, h - 1, layout.origin_x(), layout.origin_y(), draws_within(two_walks, 0, w, h - 1, h)},
        };
        for (const Shorter& c : shorter) {
            SpritePicture frame = undrawn_picture(c.width, c.height);
            EXPECT_EQ(measure_and_paint(image, 0, frame, c.origin_x, c.origin_y).inside, !c.drawn_there) << c.side;
        }
        if (::testing::Test::HasFailure()) return;
    }
}

struct LayoutCase {
    std::string name;
    Bytes record;
    std::int32_t width, height, origin_x, origin_y, rows;
};

std::vector<LayoutCase> layout_cases()
{
    return {
        // The declared area alone: 2 + 1 + 1 columns, 1 + 0 + 1 rows.
        {"declared_area_only", SpriteRecord().extents(2, 1, 1, 0).plain_row(0, 0, {5}).terminator().bytes(), 4, 2,
         1, 1, 1},
        // Pixels left of and above the area widen the picture there.
        {"pixels_beyond_the_area",
         SpriteRecord().extents(1, 1, 1, 1).plain_row(-4, -3, {1, 2}).plain_row(3, 2, {3}).terminator().bytes(), 8,
         6, 4, 3, 2},
        // A repeat run of 5 in a row of pixel count 3 reaches two columns further.
        {"run_past_the_pixel_count",
         SpriteRecord().extents(0, 0, 0, 0).run_row(0, 0, 3, {0x0B, 7}).terminator().bytes(), 5, 1, 0, 0, 1},
        // Nothing at all: the origin's own pixel.
        {"empty_record", SpriteRecord().extents(0, 0, 0, 0).terminator().bytes(), 1, 1, 0, 0, 0},
        // Run-encoded rows of no pixels are rows all the same.
        {"empty_rows_count",
         SpriteRecord().extents(0, 0, 0, 0).run_row(0, 0, 0, {}).run_row(5, 5, 0, {}).terminator().bytes(), 1, 1, 0, 0,
         2},
    };
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, IsTheUnionOfDeclaredAreaAndDrawnPixels)
{
    const LayoutCase& c = GetParam();
    const SpriteLayout layout = measure_sprite(image_of(c.record), 0);
    EXPECT_EQ(layout.width(), c.width);
    EXPECT_EQ(layout.height(), c.height);
    EXPECT_EQ(layout.origin_x(), c.origin_x);
    EXPECT_EQ(layout.origin_y(), c.origin_y);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_TRUE(layout.end.ended_normally);
}

INSTANTIATE_TEST_SUITE_P(SpritePicture, Layout, ::testing::ValuesIn(layout_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(SpritePicture, RecordCutByTheEndOfTheFileIsMarkedCut)
{
    // The second row's last pixel byte is the image's last byte.
    const Bytes record =
        SpriteRecord().extents(3, 0, 0, 1).plain_row(0, 0, {1, 2}).plain_row(0, 1, {3, 4, 5}).bytes();
    const FileImage image = image_of(record);
    const SpriteLayout layout = measure_sprite(image, 0);
    EXPECT_FALSE(layout.end.ended_normally);
    EXPECT_EQ(layout.end.end, image.size);
    EXPECT_EQ(layout.rows, 2);
    const SpritePicture picture = paint_sprite(image, 0, layout);
    EXPECT_EQ(picture.drawn, (std::vector<std::uint8_t>{1, 1, 0, 0, 1, 1, 0, 0}));
}

// The marks are counted in blocks of 255: a count on either side of a
// block's end, over several blocks, and with marks left out between.
TEST(SpritePicture, DrawnMarksAreCountedAcrossTheBlocksOfTheCount)
{
    const std::vector<std::pair<std::size_t, std::size_t>> cases{
        {0, 1}, {1, 1}, {254, 1}, {255, 1}, {256, 1}, {510, 1}, {511, 1}, {766, 1}, {1000, 3}};
    for (const auto& [size, every] : cases) {  // a mark at every `every`-th byte
        std::vector<std::uint8_t> drawn(size, 0);
        std::size_t marked = 0;
        for (std::size_t i = 0; i < size; i += every, ++marked) drawn[i] = 1;
        EXPECT_EQ(count_drawn(drawn), marked) << size << " bytes, every " << every;
    }
}

}  // namespace
}  // namespace glymr
