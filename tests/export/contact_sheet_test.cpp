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

// The sheet as art: ' ' undrawn, '.' the gutter, '#' the digits, '+' and
// 'x' the light and dark squares, a digit that index.
std::vector<std::string> art_of(const SpritePicture& sheet)
{
    std::vector<std::string> art;
    for (std::int32_t y = 0; y < sheet.height; ++y) {
        std::string line;
        for (std::int32_t x = 0; x < sheet.width; ++x) {
            const auto at = static_cast<std::size_t>(y * sheet.width + x);
            const std::uint8_t index = sheet.pixels[at];
            line += !sheet.drawn[at] ? ' '
                    : index == 0     ? '.'
                    : index == 15    ? '#'
                    : index == 8     ? '+'
                    : index == 7     ? 'x'
                                     : char('0' + index);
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
        row.picture = "TWO_000" + std::to_string(row.number) + ".png";
        row.index = row.number;
        row.offset = offset;
        row.layout = measure_sprite(records.image, offset);
        records.rows.push_back(row);
    }
    return records;
}

// Two cells of 5 x 5, each 7 wide with its labels (57 is the widest thing),
// the one-pixel sprite on the same origin point as the large one; number
// above offset, 4 pixels around and between. Undrawn pixels stay undrawn,
// in the cells and around them.
const std::vector<std::string> TWO_CELLS = {
    "                          ",
    "                          ",
    "                          ",
    "                          ",
    "    11111                 ",
    "    1 22                  ",
    "    22222        4        ",
    "    33333                 ",
    "    3333                  ",
    "                          ",
    "                          ",
    "    ###          #        ",
    "    # #          #        ",
    "    # #          #        ",
    "    # #          #        ",
    "    ###          #        ",
    "                          ",
    "    ###        ### ###    ",
    "    # #        #     #    ",
    "    # #        ###   #    ",
    "    # #          #  #     ",
    "    ###        ###  #     ",
    "                          ",
    "                          ",
    "                          ",
    "                          ",
};

// A sheet to look at: drawn all over, the gutter dark, every cell's
// undrawn pixels on a checkerboard of its own.
const std::vector<std::string> TWO_CELLS_TO_LOOK_AT = {
    "..........................",
    "..........................",
    "..........................",
    "..........................",
    "....11111......++++x......",
    "....1+22x......++++x......",
    "....22222......++4+x......",
    "....33333......++++x......",
    "....3333+......xxxx+......",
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
        SheetUndrawn undrawn;
        const std::vector<std::string>& art;
        char square;  // what the undrawn pixels of a cell show instead of the checkerboard, or 0
    };
    const Case cases[] = {
        {"transparent", SheetUndrawn::transparent, TWO_CELLS, 0},
        {"checkerboard", SheetUndrawn::checkerboard, TWO_CELLS_TO_LOOK_AT, 0},
        {"background 9", SheetUndrawn::background, TWO_CELLS_TO_LOOK_AT, '9'},
    };
    const TwoRecords records = two_records();
    ASSERT_EQ(records.rows[1].offset, 57);
    for (const Case& c : cases) {
        const SheetLayout layout = lay_out_sheet(records.rows);
        ASSERT_TRUE(layout.fits);
        EXPECT_EQ(layout.columns, 2);
        const SheetLook look{c.undrawn, 9, choose_sheet_colours(sheet_test_colours())};
        const SpritePicture sheet = compose_sheet(records.image, records.rows, layout, look);
        std::vector<std::string> expected = c.art;
        const auto on_a_square = [](char pixel) { return pixel == '+' || pixel == 'x'; };
        if (c.square != 0)
            for (std::string& line : expected) std::replace_if(line.begin(), line.end(), on_a_square, c.square);
        EXPECT_EQ(art_of(sheet), expected) << c.name;
    }
}

// Each cell is the box of all pictures around the origin: a picture whose
// origin lies at its left and one whose origin lies at its bottom right
// share cells as wide and tall as both reach from it.
TEST(ContactSheet, CellsHoldEveryPictureAroundOneOriginPoint)
{
    ManifestRow wide;  // 4 x 2, origin at its left middle
    wide.layout.min_x = 0;
    wide.layout.max_x = 3;
    wide.layout.min_y = -1;
    wide.layout.max_y = 0;
    ManifestRow tall = wide;  // 2 x 3, origin at its bottom right
    tall.layout.min_x = -1;
    tall.layout.max_x = 0;
    tall.layout.min_y = -2;
    tall.layout.max_y = 0;
    for (const std::int32_t scale : {1, 3}) {
        wide.scale = tall.scale = scale;
        const SheetLayout layout = lay_out_sheet({wide, tall});
        EXPECT_EQ(layout.box, (AlignedBox{-1, 3, -2, 0})) << scale;
        EXPECT_EQ(layout.cell_width, 5 * scale);
        EXPECT_EQ(layout.cell_height, 3 * scale);
        const std::vector<ListedFrame> frames = sheet_frames({wide, tall}, layout, "S_sheet.png",
                                                             SheetUndrawn::transparent, 100)
                                                    .frames;
        ASSERT_EQ(frames.size(), 2u);
        for (const ListedFrame& frame : frames) {
            EXPECT_EQ(frame.origin_x, 1 * scale);
            EXPECT_EQ(frame.origin_y, 2 * scale);
            EXPECT_EQ(frame.frame.w, layout.cell_width);
            EXPECT_EQ(frame.frame.h, layout.cell_height);
        }
        EXPECT_EQ(frames[1].frame.x - frames[0].frame.x, layout.pitch_x());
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
        row.layout.min_x = 0;
        row.layout.min_y = 0;
        row.layout.max_x = c.side - 1;
        row.layout.max_y = c.side - 1;
        const SheetLayout layout = lay_out_sheet(std::vector<ManifestRow>(c.count, row));
        EXPECT_EQ(layout.fits, c.fits) << c.side << " x " << c.count;
        if (!c.fits) continue;
        EXPECT_EQ(layout.columns, c.columns) << c.side << " x " << c.count;
        EXPECT_EQ(layout.rows, c.rows) << c.side << " x " << c.count;
        EXPECT_EQ(layout.width, SHEET_GAP + c.columns * (c.side + SHEET_GAP));
        EXPECT_EQ(layout.height, SHEET_GAP + c.rows * (c.side + LABEL_HEIGHT + SHEET_GAP));
        EXPECT_EQ(cell_rect(layout, c.count - 1),
                  (FrameRect{static_cast<std::int32_t>(SHEET_GAP + (c.count - 1) % c.columns * (c.side + SHEET_GAP)),
                             static_cast<std::int32_t>(SHEET_GAP + (c.count - 1) / c.columns *
                                                                       (c.side + LABEL_HEIGHT + SHEET_GAP)),
                             c.side, c.side}));
    }
}

}  // namespace
}  // namespace glymr
