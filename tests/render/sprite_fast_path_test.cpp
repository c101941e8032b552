// The decoder moves runs in whole blocks while the image has plenty of bytes
// left and stores whole rows at once; these cases hold it to the literal
// pixel-by-pixel decoder on records big enough for that path to run, cut
// near their end, wrapping around the screen storage, and made of random
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "render/sprite.h"
#include "render/sprite_runs.h"
#include "support/reference_sprite.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;

struct Drawn {
    ScreenBuffer screen;
    std::int32_t decode_end = -12345;
};

// Both decoders start from the same patterned screen, so that a stray store
// anywhere in the 64 KiB shows.
ScreenBuffer patterned_screen()
{
    ScreenBuffer screen;
    for (std::size_t i = 0; i < screen.bytes.size(); ++i) screen.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return screen;
}

struct Placement {
    std::int32_t cursor;
    std::int32_t origin_x;
    std::int32_t origin_y;
    bool show_frame;
};

void expect_same_as_plain_decoder(const Bytes& bytes, const Placement& at, const std::string& label)
{
    const FileImage image{bytes, static_cast<std::int32_t>(bytes.size())};
    Drawn fast, plain;
    fast.screen = plain.screen = patterned_screen();
    draw_sprite(image, at.cursor, at.origin_x, at.origin_y, at.show_frame, fast.screen, fast.decode_end);
    const testing::ReferenceEnd end =
        testing::reference_draw_sprite(image, at.cursor, at.origin_x, at.origin_y, at.show_frame, plain.screen);
    if (end.ended_normally) plain.decode_end = end.end;

    EXPECT_EQ(fast.decode_end, plain.decode_end) << label;
    std::int32_t first_difference = -1;
    for (std::int32_t i = 0; i < SCREEN_STORAGE && first_difference < 0; ++i)
        if (fast.screen.bytes[static_cast<std::size_t>(i)] != plain.screen.bytes[static_cast<std::size_t>(i)])
            first_difference = i;
    EXPECT_EQ(first_difference, -1) << label << ": first differing screen byte";
}

void put_word(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A record of `rows` run-encoded rows whose runs are drawn from `run_lengths`,
// kinds mixed at random; zero-length codes turn up among them.
Bytes random_run_record(std::mt19937& random, std::int32_t rows, std::int32_t pixel_count,
                        std::uniform_int_distribution<int> run_lengths)
{
    Bytes bytes;
    for (std::uint16_t extent : {159, 160, 100, 99}) put_word(bytes, extent);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::int32_t row = 0; row < rows; ++row) {
        put_word(bytes, static_cast<std::uint16_t>(pixel_count << 1 | 1));
        put_word(bytes, static_cast<std::uint16_t>(byte(random) - 160));
        put_word(bytes, static_cast<std::uint16_t>(row - 100));
        for (std::int32_t drawn = 0; drawn < pixel_count;) {
            const int length = byte(random) % 16 == 0 ? 0 : run_lengths(random);
            const bool repeat = byte(random) % 2 == 0;
            bytes.push_back(static_cast<std::uint8_t>(length << 1 | (repeat ? 1 : 0)));
            for (int i = 0; i < (repeat ? 1 : length); ++i) bytes.push_back(static_cast<std::uint8_t>(byte(random)));
            drawn += length;
        }
    }
    put_word(bytes, 0);
    return bytes;
}

struct RunCase {
    std::string name;
    int shortest;
    int longest;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class FastPathRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(FastPathRuns, WholeAndCutRecordsDrawAsThePlainDecoder)
{
    std::mt19937 random(42);
    const RunCase& c = GetParam();
    const Bytes whole = random_run_record(random, 60, 320, std::uniform_int_distribution<int>(c.shortest, c.longest));
    expect_same_as_plain_decoder(whole, {0, 160, 100, true}, "whole");
    // Cut at every length near the end, where the decoder turns careful, and
    // at a spread of lengths before it.
    for (std::size_t keep = 0; keep < whole.size(); keep += (whole.size() - keep > 400 ? 97 : 1)) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
        expect_same_as_plain_decoder(cut, {0, 160, 100, keep % 2 == 0}, "cut to " + std::to_string(keep));
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RunLengths, FastPathRuns,
    ::testing::Values(RunCase{"short", 1, 6}, RunCase{"block_sized", 14, 18}, RunCase{"mixed", 1, 127},
                      RunCase{"longest", 120, 127}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST(FastPath, RowsThatRunOffTheEndOfTheStorageGoOnAtItsStart)
{
    std::mt19937 random(7);
    const Bytes record = random_run_record(random, 40, 700, std::uniform_int_distribution<int>(1, 127));
    // Rows from y = -100 on: with the origin at row 303 they begin at byte
    // 320 * 203 = 64960, and the long ones wrap past 65535.
    expect_same_as_plain_decoder(record, {0, 100, 303, false}, "wrapping");
}

struct BoxCase {
    std::string name;
    std::uint16_t left;  // 160 makes the box as wide as the screen, stored as one stretch
    std::int32_t origin_x;
    std::int32_t origin_y;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class FastPathBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FastPathBoxes, BoxesAtEveryPlaceInTheStorageDrawAsThePlainDecoder)
{
    std::mt19937 random(11);
    const BoxCase& c = GetParam();
    Bytes record = random_run_record(random, 30, 320, std::uniform_int_distribution<int>(1, 127));
    record[2] = static_cast<std::uint8_t>(c.left);
    record[3] = static_cast<std::uint8_t>(c.left >> 8);
    expect_same_as_plain_decoder(record, {0, c.origin_x, c.origin_y, true}, c.name);
}

// The box of 200 lines begins at byte 320 * (origin_y - 100) + origin_x - left.
INSTANTIATE_TEST_SUITE_P(
    Places, FastPathBoxes,
    ::testing::Values(BoxCase{"full_width_inside", 160, 260, 100}, BoxCase{"full_width_at_byte_0", 160, 160, 100},
                      BoxCase{"full_width_ending_on_the_last_byte", 160, 416, 104},
                      BoxCase{"full_width_one_byte_further", 160, 417, 104},
                      BoxCase{"full_width_from_the_hidden_bytes", 160, 160, 303},
                      BoxCase{"one_column_narrower_wrapping", 159, 160, 150}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// A screen-wide box's lines wait for the rows: rows that start where the
// next waiting line does pass over the lines they cover, any other row has
// the waiting lines stored first, and those no row reached are stored at the
// end. Each case is also cut at every length near its end, so that its last
// row is drawn in part.
struct WaitingCase {
    std::string name;
    std::uint16_t left;               // 160: as wide as the screen
    std::vector<std::int32_t> lines;  // each row's line, from the box's top
    std::int32_t pixel_count;
    std::int32_t origin_x;
    std::int32_t origin_y;
    bool last_run_past_the_row = false;  // otherwise cut to end on the row's last pixel, as the encoder does
};

void PrintTo(const WaitingCase& c, std::ostream* out) { *out << c.name; }

class FastPathWaitingBox : public ::testing::TestWithParam<WaitingCase> {};

TEST_P(FastPathWaitingBox, RowsOverTheBoxDrawAsThePlainDecoder)
{
    std::mt19937 random(5);
    const WaitingCase& c = GetParam();
    std::uniform_int_distribution<int> run_length(1, 127), byte(0, 255);
    Bytes record;
    for (std::uint16_t extent : {std::uint16_t{159}, c.left, std::uint16_t{100}, std::uint16_t{99}})
        put_word(record, extent);
    for (const std::int32_t line : c.lines) {
        put_word(record, static_cast<std::uint16_t>(c.pixel_count << 1 | 1));
        put_word(record, static_cast<std::uint16_t>(-c.left));
        put_word(record, static_cast<std::uint16_t>(line - 100));
        for (std::int32_t drawn = 0; drawn < c.pixel_count;) {
            const int length =
                c.last_run_past_the_row ? run_length(random) : std::min(run_length(random), c.pixel_count - drawn);
            const bool repeat = byte(random) % 2 == 0;
            record.push_back(static_cast<std::uint8_t>(length << 1 | (repeat ? 1 : 0)));
            for (int i = 0; i < (repeat ? 1 : length); ++i) record.push_back(static_cast<std::uint8_t>(byte(random)));
            drawn += length;
        }
    }
    put_word(record, 0);
    expect_same_as_plain_decoder(record, {0, c.origin_x, c.origin_y, true}, c.name);
    for (std::size_t cut = 1; cut < 300 && cut < record.size(); cut += cut < 40 ? 1 : 37) {
        const Bytes shorter(record.begin(), record.end() - static_cast<std::ptrdiff_t>(cut));
        expect_same_as_plain_decoder(shorter, {0, c.origin_x, c.origin_y, true}, "cut by " + std::to_string(cut));
        if (HasFailure()) return;
    }
}

std::vector<std::int32_t> lines_from(std::int32_t first, std::int32_t last, std::int32_t step)
{
    std::vector<std::int32_t> lines;
    for (std::int32_t line = first; step > 0 ? line <= last : line >= last; line += step) lines.push_back(line);
    return lines;
}

std::vector<std::int32_t> every_line_but(std::int32_t left_out)
{
    std::vector<std::int32_t> lines = lines_from(0, 199, 1);
    lines.erase(lines.begin() + left_out);
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FastPathWaitingBox,
    ::testing::Values(WaitingCase{"each_line_in_turn", 160, lines_from(0, 199, 1), 320, 160, 100},
                      WaitingCase{"two_lines_a_row", 160, lines_from(0, 198, 2), 640, 160, 100},
                      WaitingCase{"rows_short_of_their_line", 160, lines_from(0, 199, 1), 200, 160, 100},
                      WaitingCase{"rows_into_the_next_line", 160, lines_from(0, 199, 1), 333, 160, 100},
                      WaitingCase{"last_runs_past_the_row", 160, lines_from(0, 199, 1), 320, 160, 100, true},
                      WaitingCase{"a_line_left_out", 160, every_line_but(57), 320, 160, 100},
                      WaitingCase{"the_top_lines_only", 160, lines_from(0, 49, 1), 320, 160, 100},
                      WaitingCase{"from_the_bottom_up", 160, lines_from(199, 0, -1), 320, 160, 100},
                      WaitingCase{"one_row_of_the_most_pixels", 160, {0}, MAX_PIXEL_COUNT, 160, 100, true},
                      WaitingCase{"wrapping_the_storage", 160, lines_from(0, 199, 1), 320, 160, 303},
                      WaitingCase{"origin_at_the_top_left", 160, lines_from(0, 199, 1), 320, 0, 0},
                      WaitingCase{"origin_at_the_bottom_right", 160, lines_from(0, 199, 1), 320, 319, 199},
                      WaitingCase{"narrower_box_each_line_in_turn", 159, lines_from(0, 199, 1), 319, 160, 100}),
    [](const ::testing::TestParamInfo<WaitingCase>& info) { return info.param.name; });

// A row of the most pixels a header can declare whose last run starts on its
// last pixel: the run's blocks go furthest past the row there.
TEST(FastPath, TheLongestRowEndingInTheLongestRunDrawsAsThePlainDecoder)
{
    for (const bool repeat : {true, false}) {
        Bytes bytes;
        for (std::uint16_t extent : {0, 0, 0, 0}) put_word(bytes, extent);
        put_word(bytes, static_cast<std::uint16_t>(MAX_PIXEL_COUNT << 1 | 1));
        put_word(bytes, 0);
        put_word(bytes, 0);
        for (std::int32_t run = 0; run < MAX_PIXEL_COUNT / MAX_RUN_LENGTH; ++run) {
            bytes.push_back(static_cast<std::uint8_t>(MAX_RUN_LENGTH << 1 | 1));
            bytes.push_back(static_cast<std::uint8_t>(run));
        }
        bytes.push_back(static_cast<std::uint8_t>(MAX_RUN_LENGTH << 1 | (repeat ? 1 : 0)));
        for (int i = 0; i < (repeat ? 1 : MAX_RUN_LENGTH); ++i) bytes.push_back(static_cast<std::uint8_t>(i + 1));
        put_word(bytes, 0);
        // Bytes enough behind the record that its last run is taken without a test.
        bytes.resize(bytes.size() + 200, 0x5A);
        expect_same_as_plain_decoder(bytes, {0, 7, 3, false}, repeat ? "repeat" : "literal");
    }
}

TEST(FastPath, RandomBytesAtEveryCursorOfAStretchDrawAsThePlainDecoder)
{
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(6000);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
    for (std::int32_t cursor = -2; cursor < 300; ++cursor) {
        expect_same_as_plain_decoder(bytes, {cursor, 160, 100, cursor % 3 == 0}, "cursor " + std::to_string(cursor));
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace glymr
