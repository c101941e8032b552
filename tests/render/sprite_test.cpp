/*
 * Runs draw_sprite on small hand-built records and compares the screen bytes it changed, and
 * mostly also the decode_end it reports, with values worked out by hand. decode draws onto a
 * uniformly filled screen and gathers the changed bytes in a map; at turns a list of expected
 * pixels into a map of the same form, so one comparison catches missing, wrong and stray stores
 * alike. The parameterised suites cover the box and frame limits, cursors outside the image, cut
 * records, run codes and positions that wrap around the storage.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "render/sprite.h"
#include "render/sprite_record.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::SpriteRecord;

// The screen starts filled with an index no test draws, so every store shows.
constexpr std::uint8_t UNTOUCHED = 0xEE;
// Put into decode_end before the call. No end position in these tests is 777, so finding it
// afterwards means the decoder left the value alone.
constexpr std::int32_t OLD_DECODE_END = 777;

// Storage byte -> index, for every byte the decoder changed.
using Changes = std::map<std::int32_t, int>;

// Column and row count from whatever origin is passed to at; with its default of (0, 0) they are
// plain screen coordinates.
struct Pixel {
    std::int32_t column;
    std::int32_t row;
    int index;
};

struct Outcome {
    Changes changes;
    std::int32_t decode_end;
};

Outcome decode(const Bytes& bytes, std::int32_t cursor, std::int32_t origin_x, std::int32_t origin_y,
               bool show_frame)
{
    FileImage image{bytes, static_cast<std::int32_t>(bytes.size())};
    ScreenBuffer screen;
    screen.bytes.fill(UNTOUCHED);
    Outcome outcome{{}, OLD_DECODE_END};
    draw_sprite(image, cursor, origin_x, origin_y, show_frame, screen, outcome.decode_end);
    // Goes through the whole storage and not just the 64000 shown pixels, so stores into the
    // hidden bytes reach the map too.
    for (std::int32_t i = 0; i < SCREEN_STORAGE; ++i)
        if (screen.bytes[i] != UNTOUCHED) outcome.changes[i] = screen.bytes[i];
    return outcome;
}

// Pixels given relative to an origin, as storage bytes.
Changes at(const std::vector<Pixel>& pixels, std::int32_t origin_x = 0, std::int32_t origin_y = 0)
{
    Changes changes;
    // Two pixels that fall on the same byte leave one entry with the later index, as two stores on
    // the screen would.
    for (const Pixel& p : pixels) changes[pixel_address(origin_x + p.column, origin_y + p.row)] = p.index;
    return changes;
}

// The 30-byte example with the cursor at offset 3, behind three bytes that
// are no part of it.
Bytes worked_example()
{
    // The sizes add up to the 33 the tests expect as decode_end: 3 bytes in front, 8 of extents, 6
    // + 3 for the plain row, 6 + 5 for the run row and 2 for the terminator. In the run row, 0x05
    // is 2 << 1 | 1 and repeats 0x20 twice, while 0x04 is 2 << 1 and takes the next two bytes as
    // they are, which makes the four pixels declared.
    return SpriteRecord()
        .raw({0x99, 0x99, 0x99})
        .extents(2, 1, 1, 0)
        .plain_row(-1, -1, {0x10, 0x11, 0x12})
        .run_row(-1, 0, 4, {0x05, 0x20, 0x04, 0x21, 0x22})
        .terminator()
        .bytes();
}

TEST(DrawSprite, WorkedExampleWithFrame)
{
    const Outcome got = decode(worked_example(), 3, 160, 100, true);
    // The extents 2, 1, 1, 0 around (160, 100) give a box over columns 159-162 and rows 99-100,
    // and the frame lies one pixel outside it, from (158, 98) to (163, 101). The plain row has
    // three pixels for four columns, so the box index 8 stays visible at (162, 99).
    const std::vector<std::vector<int>> rows = {
        {0x07, 0x07, 0x07, 0x07, 0x07, 0x07},
        {0x07, 0x10, 0x11, 0x12, 0x08, 0x07},
        {0x07, 0x20, 0x20, 0x21, 0x22, 0x07},
        {0x07, 0x07, 0x07, 0x07, 0x07, 0x07},
    };
    std::vector<Pixel> expected;
    for (std::int32_t r = 0; r < 4; ++r)
        for (std::int32_t c = 0; c < 6; ++c) expected.push_back({158 + c, 98 + r, rows[r][c]});
    EXPECT_EQ(got.changes, at(expected));
    EXPECT_EQ(got.decode_end, 33);
}

TEST(DrawSprite, WorkedExampleWithoutFrame)
{
    const Outcome got = decode(worked_example(), 3, 160, 100, false);
    // Without show_frame neither box nor frame is stored, so (162, 99), which no row covers, must
    // be missing from the changes.
    EXPECT_EQ(got.changes, at({{159, 99, 0x10},
                               {160, 99, 0x11},
                               {161, 99, 0x12},
                               {159, 100, 0x20},
                               {160, 100, 0x20},
                               {161, 100, 0x21},
                               {162, 100, 0x22}}));
    EXPECT_EQ(got.decode_end, 33);
}

TEST(DrawSprite, SecondRecordIsFoundAtDecodeEnd)
{
    Bytes file = worked_example();
    const Bytes second = SpriteRecord().extents(0, 0, 0, 0).plain_row(0, 0, {0x44}).terminator().bytes();
    file.insert(file.end(), second.begin(), second.end());

    const Outcome first = decode(file, 3, 160, 100, false);
    // The second decode starts at this position, so its checks would mean nothing if the first end
    // were off.
    ASSERT_EQ(first.decode_end, 33);
    const Outcome next = decode(file, first.decode_end, 160, 100, false);
    EXPECT_EQ(next.changes, at({{160, 100, 0x44}}));
    EXPECT_EQ(next.decode_end, static_cast<std::int32_t>(file.size()));
}

// The box test looks at the extents' sums alone, taken without 16-bit wrap.
struct BoxCase {
    std::string name;
    std::uint16_t right, left, top, bottom;
    int box_pixels;    // bytes left in index 8, after the frame and one row pixel
    int frame_pixels;  // bytes in index 7
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxAndFrame : public ::testing::TestWithParam<BoxCase> {};

// Width is right + left + 1 and may reach 320, height is top + bottom + 1 and may reach 200: 159 +
// 160 + 1 = 320 is drawn, 160 + 160 + 1 = 321 is not. In 16 bits 0xFFFF + 1 would come out as 0
// and pass for a box one pixel wide, which is what the sum_wraps cases rule out.
TEST_P(BoxAndFrame, DrawnOnlyWhenTheAreaFitsThePicture)
{
    const BoxCase& c = GetParam();
    const Bytes record = SpriteRecord().extents(c.right, c.left, c.top, c.bottom).plain_row(0, 0, {0x33}).terminator().bytes();
    const Outcome got = decode(record, 0, 160, 100, true);

    int box = 0, frame = 0;
    for (const auto& [address, index] : got.changes) {
        // The row's pixel 0x33 counts as neither colour, so it takes one byte away from the box:
        // in "small", 4 x 2 = 8 leaves 7.
        box += index == BOX_COLOUR;
        frame += index == FRAME_COLOUR;
    }
    EXPECT_EQ(box, c.box_pixels);
    EXPECT_EQ(frame, c.frame_pixels);
    // The value also fixes the order: where there is a box, the row has to be stored after it, or
    // the origin would hold the box index.
    EXPECT_EQ(got.changes.at(pixel_address(160, 100)), 0x33) << "the rows are drawn whatever the box does";
    EXPECT_EQ(got.decode_end, static_cast<std::int32_t>(record.size()));
}

// The full-picture box: 64000 pixels, of which the wrapped frame covers the
// right column of rows 0-198, the left column of rows 1-199, pixel (0, 0)
// (end of the top line) and (319, 199) (start of the bottom line); the frame
// is 2 x 322 + 2 x 200 pixels, two of them falling on the same bytes.
INSTANTIATE_TEST_SUITE_P(DrawSprite, BoxAndFrame,
                         ::testing::Values(BoxCase{"small", 2, 1, 1, 0, 8 - 1, 16},
                                           BoxCase{"whole_picture", 159, 160, 100, 99, 64000 - 400 - 1, 1042},
                                           BoxCase{"one_column_too_wide", 160, 160, 100, 99, 0, 0},
                                           BoxCase{"one_row_too_tall", 159, 160, 100, 100, 0, 0},
                                           BoxCase{"right_ffff", 0xFFFF, 0, 0, 0, 0, 0},
                                           BoxCase{"sum_wraps_16_bits", 0xFFFF, 1, 0, 0, 0, 0},
                                           BoxCase{"height_sum_wraps_16_bits", 0, 0, 0xFFFF, 1, 0, 0}),
                         [](const auto& info) { return info.param.name; });

// Nothing to read: the header reads as zero, the first row header ends the
// sprite at once, and the frame shows the origin.
struct EmptyCase {
    std::string name;
    Bytes file;
    std::int32_t cursor;
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class CursorOutsideImage : public ::testing::TestWithParam<EmptyCase> {};

// Extents of zero make a box of one pixel, the origin, with the eight frame pixels around it. The
// end is the cursor unchanged, so reading bytes that do not exist must not move the position: from
// -20 it must not walk forward into the sprite at 0, and from INT32_MAX any step would overflow.
TEST_P(CursorOutsideImage, DrawsTheOriginFrameAndEndsAtTheCursor)
{
    const EmptyCase& c = GetParam();
    const Outcome got = decode(c.file, c.cursor, 160, 100, true);
    EXPECT_EQ(got.changes, at({{-1, -1, 7}, {0, -1, 7}, {1, -1, 7},
                               {-1, 0, 7},  {0, 0, 8},  {1, 0, 7},
                               {-1, 1, 7},  {0, 1, 7},  {1, 1, 7}}, 160, 100));
    EXPECT_EQ(got.decode_end, c.cursor);
}

// Extents of 3 would make a box of 7 x 7, and the row holds 0x55 and 0x56, so a decoder that reads
// any of this from a cursor outside the image draws more than the nine expected pixels.
const Bytes A_SPRITE = SpriteRecord().extents(3, 3, 3, 3).plain_row(0, 0, {0x55, 0x56}).terminator().bytes();

INSTANTIATE_TEST_SUITE_P(DrawSprite, CursorOutsideImage,
                         ::testing::Values(EmptyCase{"empty_image", {}, 0},
                                           EmptyCase{"empty_image_far", {}, 5000},
                                           EmptyCase{"at_size", A_SPRITE, static_cast<std::int32_t>(A_SPRITE.size())},
                                           EmptyCase{"past_size", A_SPRITE, 1000},
                                           EmptyCase{"largest_cursor", A_SPRITE, INT32_MAX},
                                           EmptyCase{"just_below_zero", A_SPRITE, -1},
                                           EmptyCase{"far_below_zero", A_SPRITE, -20},
                                           EmptyCase{"lowest_cursor", A_SPRITE, INT32_MIN}),
                         [](const auto& info) { return info.param.name; });

// Records read to their end or cut by it. The origin is (160, 100); pixels
// are relative to it.
struct RecordCase {
    std::string name;
    Bytes file;
    bool show_frame;
    std::vector<Pixel> drawn;
    bool ends_normally;  // then decode_end is the size of the file
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordEnds : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordEnds, DrawsWhatTheBytesHoldAndSetsDecodeEndOnlyAtANormalEnd)
{
    const RecordCase& c = GetParam();
    const Outcome got = decode(c.file, 0, 160, 100, c.show_frame);
    EXPECT_EQ(got.changes, at(c.drawn, 160, 100));
    // A record that breaks off must leave decode_end at the value it had before the call, even
    // when some of its pixels were drawn.
    EXPECT_EQ(got.decode_end, c.ends_normally ? static_cast<std::int32_t>(c.file.size()) : OLD_DECODE_END);
}

// The return by value copies the builder out of the temporary, so callers can go on chaining. The
// zero extents keep the header out of the way: with show_frame false, only the rows change the
// screen.
SpriteRecord no_extents()
{
    return SpriteRecord().extents(0, 0, 0, 0);
}

// Pixel data needs one more byte behind it: a pixel or repeat value that is the file's last byte
// is not drawn and breaks the decode off. The plain row of three that ends the file therefore
// shows two pixels, and with a 0x00 added shows all three and ends normally, that byte being the
// low half of a zero row header. Header bytes that are missing read as zero, so a file that stops
// between rows ends normally, while a lone 0x02 announces one pixel that never comes.
INSTANTIATE_TEST_SUITE_P(
    Truncated, RecordEnds,
    ::testing::Values(
        RecordCase{"last_pixel_byte_is_last_byte",
                   no_extents().plain_row(0, 0, {0x10, 0x11, 0x12}).bytes(), false,
                   {{0, 0, 0x10}, {1, 0, 0x11}}, false},
        RecordCase{"one_byte_after_last_pixel_ends_normally",
                   no_extents().plain_row(0, 0, {0x10, 0x11, 0x12}).raw({0x00}).bytes(), false,
                   {{0, 0, 0x10}, {1, 0, 0x11}, {2, 0, 0x12}}, true},
        RecordCase{"run_code_is_last_byte", no_extents().run_row(0, 0, 4, {0x05}).bytes(), false, {}, false},
        RecordCase{"repeat_value_is_last_byte", no_extents().run_row(0, 0, 4, {0x05, 0x20}).bytes(), false, {},
                   false},
        RecordCase{"byte_after_repeat_value_is_next_row_header_low_byte",
                   no_extents().run_row(0, 0, 2, {0x05, 0x20, 0x00}).bytes(), false,
                   {{0, 0, 0x20}, {1, 0, 0x20}}, true},
        RecordCase{"byte_after_repeat_value_starts_a_cut_row",
                   no_extents().run_row(0, 0, 2, {0x05, 0x20, 0x03}).bytes(), false,
                   {{0, 0, 0x20}, {1, 0, 0x20}}, false},
        RecordCase{"literal_run_cut", no_extents().run_row(0, 0, 2, {0x04, 0x21, 0x22}).bytes(), false,
                   {{0, 0, 0x21}}, false},
        RecordCase{"row_header_low_byte_zero_is_a_normal_end", no_extents().raw({0x00}).bytes(), false, {}, true},
        RecordCase{"row_header_cut_then_pixel_at_end", no_extents().raw({0x02}).bytes(), false, {}, false},
        RecordCase{"x_cut_then_pixel_at_end", no_extents().word(2).raw({0x05}).bytes(), false, {}, false},
        RecordCase{"run_row_of_no_pixels_then_nothing", no_extents().word(1).bytes(), false, {}, true},
        // right = 2, left keeps its low byte 1, top and bottom read as 0.
        RecordCase{"header_word_cut",
                   SpriteRecord().raw({0x02, 0x00, 0x01}).bytes(),
                   true,
                   {{-2, -1, 7}, {-1, -1, 7}, {0, -1, 7}, {1, -1, 7}, {2, -1, 7}, {3, -1, 7},
                    {-2, 0, 7}, {-1, 0, 8}, {0, 0, 8}, {1, 0, 8}, {2, 0, 8}, {3, 0, 7},
                    {-2, 1, 7}, {-1, 1, 7}, {0, 1, 7}, {1, 1, 7}, {2, 1, 7}, {3, 1, 7}},
                   true}),
    [](const auto& info) { return info.param.name; });

// A run code is the length shifted left by one, with bit 0 set for a repeat. 0x0B repeats five
// times, and all five pixels are drawn although the row declares three, since the count is checked
// between runs. 0x00 and 0x01 have length 0, but 0x01 still uses up its value byte, here 0x40, so
// that 0x05 is read as the next code. 0xFF and 0xFE are the longest repeat and literal runs, 127
// pixels each, together the 254 declared.
INSTANTIATE_TEST_SUITE_P(
    Runs, RecordEnds,
    ::testing::Values(
        RecordCase{"last_run_drawn_whole_past_pixel_count",
                   no_extents().run_row(0, 0, 3, {0x0B, 0x30}).plain_row(0, 1, {0x31}).terminator().bytes(), false,
                   {{0, 0, 0x30}, {1, 0, 0x30}, {2, 0, 0x30}, {3, 0, 0x30}, {4, 0, 0x30}, {0, 1, 0x31}}, true},
        RecordCase{"codes_0_and_1_draw_and_count_nothing",
                   no_extents().run_row(0, 0, 2, {0x00, 0x01, 0x40, 0x05, 0x41}).terminator().bytes(), false,
                   {{0, 0, 0x41}, {1, 0, 0x41}}, true},
        RecordCase{"run_row_of_no_pixels_reads_no_run",
                   no_extents().run_row(5, 5, 0, {}).plain_row(0, 0, {0x50}).terminator().bytes(), false,
                   {{0, 0, 0x50}}, true},
        RecordCase{"longest_runs",
                   no_extents().run_row(0, 0, 254, {0xFF, 0x60, 0xFE}).raw(Bytes(127, 0x61)).terminator().bytes(),
                   false,
                   [] {
                       std::vector<Pixel> row;
                       for (std::int32_t c = 0; c < 254; ++c) row.push_back({c, 0, c < 127 ? 0x60 : 0x61});
                       return row;
                   }(),
                   true},
        RecordCase{"later_row_wins",
                   no_extents().plain_row(0, 0, {0x60, 0x61}).plain_row(1, 0, {0x62}).terminator().bytes(), false,
                   {{0, 0, 0x60}, {1, 0, 0x62}}, true}),
    [](const auto& info) { return info.param.name; });

// Nothing is clipped: with the origin at (0, 0) positions wrap at 65536.
struct WrapCase {
    // The expected changes are given as bare storage bytes, so these cases do not lean on
    // pixel_address for their answers.
    std::string name;
    Bytes file;
    Changes changes;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapAround : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapAround, PixelsLandAtTheirByteModulo65536)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(decode(c.file, 0, 0, 0, false).changes, c.changes);
}

// A pixel's byte is 320 * y + x modulo 65536. Column -1 of row 0 gives 65535, row -1 starts at
// 65536 - 320, and (318, 199) is 63998, so the third pixel from there lands on 64000, the first
// byte past the picture. The repeat run of three from column -2 shows that a single run wraps in
// its middle as well.
INSTANTIATE_TEST_SUITE_P(
    DrawSprite, WrapAround,
    ::testing::Values(WrapCase{"left_of_column_0", no_extents().plain_row(-1, 0, {0x71, 0x72}).terminator().bytes(),
                               {{65535, 0x71}, {0, 0x72}}},
                      WrapCase{"above_row_0", no_extents().plain_row(0, -1, {0x73}).terminator().bytes(),
                               {{65536 - 320, 0x73}}},
                      WrapCase{"past_the_last_pixel",
                               no_extents().plain_row(318, 199, {0x74, 0x75, 0x76}).terminator().bytes(),
                               {{63998, 0x74}, {63999, 0x75}, {64000, 0x76}}},
                      WrapCase{"run_past_the_last_byte",
                               no_extents().run_row(-2, 0, 3, {0x07, 0x77}).terminator().bytes(),
                               {{65534, 0x77}, {65535, 0x77}, {0, 0x77}}}),
    [](const auto& info) { return info.param.name; });

// Box and frame around the origin (0, 0), two pixels each way: what is left
// of column 0 shows at the right end of the row above; rows -3..-1 and the
// left part of row 0 fall among the bytes never shown.
TEST(DrawSprite, BoxAndFrameWrapInsteadOfBeingClipped)
{
    const Bytes record = SpriteRecord().extents(2, 2, 2, 2).terminator().bytes();
    Changes visible;
    // Taking the member straight from decode's result keeps the whole temporary alive for the
    // loop; a function call in between would not. The filter drops the bytes from 64000 on, which
    // are never shown.
    for (const auto& [address, index] : decode(record, 0, 0, 0, true).changes)
        if (address < SCREEN_PIXELS) visible[address] = index;

    std::vector<Pixel> expected;
    // Box columns and rows run from -2 to 2, the frame from -3 to 3. Columns -3 to -1 of row r
    // show at 317-319 of row r - 1, so screen rows 0 and 1 get the left parts of rows 1 and 2: one
    // frame pixel, then two of the box. Screen row 2 gets the left part of row 3, the frame's
    // bottom line, and so holds 7 in all three.
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t column = 0; column < 3; ++column) expected.push_back({column, row, 8});
        expected.push_back({3, row, 7});
        expected.push_back({317, row, 7});
        expected.push_back({318, row, row < 2 ? 8 : 7});
        expected.push_back({319, row, row < 2 ? 8 : 7});
    }
    // The rest of the frame's bottom line, columns 0 to 3, needs no wrapping.
    for (std::int32_t column = 0; column < 4; ++column) expected.push_back({column, 3, 7});
    EXPECT_EQ(visible, at(expected));
}

}  // namespace
}  // namespace glymr
