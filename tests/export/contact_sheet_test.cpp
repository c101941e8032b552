#include "export/contact_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/sprite_file_fixtures.h"
#include "render/sprite_encoder.h"

namespace glymr {
namespace {

// Index 0 is the darkest colour, 15 the brightest, 7 and 8 the greys nearest
// the checkerboard's; every other entry a blue none of them is near.
WideColours sheet_test_colours()
{
    WideColours colours{};
    for (std::size_t i = 1; i < 256; ++i) colours[3 * i + 2] = static_cast<std::uint8_t>(100 + i % 100);
    const auto set = [&](std::size_t i, std::uint8_t grey) { std::fill_n(colours.begin() + 3 * i, 3, grey); };
    set(7, 0x60);
    set(8, 0x90);
    set(15, 0xFF);
    return colours;
}

// A record from rows of art: a digit is that index, '.' undrawn.
ByteString record_of(const std::vector<std::string>& art, std::int32_t origin_x, std::int32_t origin_y)
{
    IndexedPicture picture =
        blank_picture(static_cast<std::int32_t>(art[0].size()), static_cast<std::int32_t>(art.size()));
    for (std::size_t y = 0; y < art.size(); ++y) {
        for (std::size_t x = 0; x < art[y].size(); ++x) {
            if (art[y][x] == '.') continue;
            picture.pixels[y * art[y].size() + x] = static_cast<std::uint8_t>(art[y][x] - '0');
            picture.drawn[y * art[y].size() + x] = true;
        }
    }
    return encode_sprite(picture, origin_x, origin_y);
}

// The sheet as art: '.' the gutter, '#' the digits, '+' and 'x' the light
// and dark squares, a digit that index.
std::vector<std::string> art_of(const SpritePicture& sheet)
{
    std::vector<std::string> art;
    for (std::int32_t y = 0; y < sheet.height; ++y) {
        std::string line;
        for (std::int32_t x = 0; x < sheet.width; ++x) {
            const std::uint8_t index = sheet.pixels[static_cast<std::size_t>(y * sheet.width + x)];
            line += index == 0 ? '.' : index == 15 ? '#' : index == 8 ? '+' : index == 7 ? 'x' : char('0' + index);
        }
        art.push_back(line);
    }
    return art;
}

// Two records, the second (one pixel) right behind the first, at offset 57.
struct TwoRecords {
    FileImage image;
    std::vector<ManifestRow> rows;
};

TwoRecords two_records()
{
    ByteString bytes = record_of({"11111", "1.22.", "22222", "33333", "3333."}, 2, 2);
    const auto second = static_cast<std::int32_t>(bytes.size());
    const ByteString one = record_of({"4"}, 0, 0);
    bytes.insert(bytes.end(), one.begin(), one.end());
    TwoRecords records{testing::image_of(bytes), {}};
    for (const std::int32_t offset : {0, second}) {
        ManifestRow row;
        row.number = static_cast<std::int32_t>(records.rows.size());
        row.offset = offset;
        row.layout = measure_sprite(records.image, offset);
        records.rows.push_back(row);
    }
    return records;
}

// Two cells 7 wide (the label 57 is the widest thing), pictures centred
// across and standing on their labels, number above offset, 4 pixels
// around and between.
const std::vector<std::string> TWO_CELLS = {
    "..........................",
    "..........................",
    "..........................",
    "..........................",
    ".....11111................",
    ".....1+22x................",
    ".....22222................",
    ".....33333................",
    ".....3333+........4.......",
    "..........................",
    "..........................",
    "....###..........#........",
    "....#.#..........#........",
    "....#.#..........#........",
    "....#.#..........#........",
    "....###..........#........",
    "..........................",
    "....###........###.###....",
    "....#.#........#.....#....",
    "....#.#........###...#....",
    "....#.#..........#..#.....",
    "....###........###..#.....",
    "..........................",
    "..........................",
    "..........................",
    "..........................",
};

TEST(ContactSheet, LayoutAndLabelsPixelByPixel)
{
    struct Case {
        const char* name;
        std::optional<std::uint8_t> background;
        char square;  // what the undrawn pixels show, or 0 for the checkerboard
    };
    const Case cases[] = {{"checkerboard", std::nullopt, 0}, {"background 9", 9, '9'}};
    const TwoRecords records = two_records();
    ASSERT_EQ(records.rows[1].offset, 57);
    for (const Case& c : cases) {
        const SheetLayout layout = lay_out_sheet(records.rows);
        ASSERT_TRUE(layout.fits);
        EXPECT_EQ(layout.columns, 2);
        const SheetColours colours = choose_sheet_colours(sheet_test_colours(), c.background);
        const SpritePicture sheet = compose_sheet(records.image, records.rows, layout, colours);
        std::vector<std::string> expected = TWO_CELLS;
        const auto on_a_square = [](char pixel) { return pixel == '+' || pixel == 'x'; };
        if (c.square != 0)
            for (std::string& line : expected) std::replace_if(line.begin(), line.end(), on_a_square, c.square);
        EXPECT_EQ(art_of(sheet), expected) << c.name;
        EXPECT_TRUE(std::all_of(sheet.drawn.begin(), sheet.drawn.end(), [](std::uint8_t d) { return d == 1; }));
    }
}

// Columns are added while the sheet stays within its width; the grid wraps
// into rows, and a sheet over the pixel bound does not fit.
TEST(ContactSheet, GridWrapsAndStaysWithinItsBound)
{
    struct Case {
        std::int32_t side;  // of every picture, square
        std::size_t count;
        std::int32_t columns;
        std::int32_t rows;
        bool fits;
    };
    const Case cases[] = {
        {60, 1, 1, 1, true},
        {60, 15, 15, 1, true},   // 4 + 15 x 64 = 964; one more column would pass 1024
        {60, 16, 15, 2, true},
        {2000, 4, 1, 4, true},   // one column even when a cell is wider than the sheet
        {2000, 5, 0, 0, false},  // 2008 x (4 + 5 x 2017) passes 16777216 pixels
        {5000, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        ManifestRow row;
        row.layout.max_x = c.side - 1;
        row.layout.max_y = c.side - 1;
        const SheetLayout layout = lay_out_sheet(std::vector<ManifestRow>(c.count, row));
        EXPECT_EQ(layout.fits, c.fits) << c.side << " x " << c.count;
        if (!c.fits) continue;
        EXPECT_EQ(layout.columns, c.columns) << c.side << " x " << c.count;
        EXPECT_EQ(layout.rows, c.rows) << c.side << " x " << c.count;
        EXPECT_EQ(layout.width, SHEET_GAP + c.columns * (c.side + SHEET_GAP));
        EXPECT_EQ(layout.height, SHEET_GAP + c.rows * (c.side + LABEL_HEIGHT + SHEET_GAP));
    }
}

}  // namespace
}  // namespace glymr
