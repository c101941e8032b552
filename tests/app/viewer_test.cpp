/*
 * Runs the viewer over tiny sprite files with typed keys and checks what it leaves behind: cursor,
 * directory position, bookmark, origin, console text, display calls and recorded frames. The
 * KeyCase table covers movement and the separate tests cover the rest. Scripts come from keys or
 * with_escape, which end them with Escape so that the loop finishes on a key and not for want of
 * one. Where a test indexes frames, frame 0 is the picture before any command and frame n the one
 * after the n-th key.
 */
#include <gtest/gtest.h>

#include "app/viewer_fixture.h"
#include "palette/palettes.h"
#include "render/digits.h"

namespace glymr {
namespace {

using testing::run_viewer;
using testing::shp_file;
using testing::shp_sprite_offset;
using Batches = std::vector<HeadlessDisplay::KeyBatch>;

constexpr int SPRITES = 5;

// The table ends at byte 24 and a record takes 17, so entries 0 to 4 lie at 24, 41, 58, 75 and 92,
// and the file ends at 109.
std::int32_t entry(int n)
{
    return shp_sprite_offset(SPRITES, n);
}

// Pixels are stored row by row, 320 to a row: column 160 of row 100 is byte 32160.
std::uint8_t pixel(const RecordedFrame& frame, int column, int row)
{
    return frame.pixels[static_cast<std::size_t>(row * 320 + column)];
}

// What the script must leave behind. The cursor is a byte offset into the file, while image_index
// and bookmark are directory entries; a byte step moves the first and leaves the other two alone.
struct KeyCase {
    std::string name;
    Batches script;
    std::int32_t cursor, image_index, bookmark;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyCommands : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCommands, LeaveTheCursorAndDirectoryPosition)
{
    const KeyCase& c = GetParam();
    auto run = run_viewer(shp_file(SPRITES), KIND_SHP, 160, 100, c.script);
    EXPECT_EQ(run.result, 0);
    // Running out of keys would mean that the viewer had not acted on the Escape at the script's
    // end.
    EXPECT_FALSE(run.display->ran_out_of_keys());
    EXPECT_EQ(run.state.cursor, c.cursor);
    EXPECT_EQ(run.state.image_index, c.image_index);
    EXPECT_EQ(run.state.bookmark, c.bookmark);
}

Batches keys(const std::string& typed)
{
    std::vector<std::uint8_t> codes(typed.begin(), typed.end());
    auto script = HeadlessDisplay::one_per_frame(codes);
    script.push_back({27});
    return script;
}

// For scripts that put several codes into one batch, which keys cannot express because it gives
// each typed character a frame of its own.
Batches with_escape(Batches script)
{
    script.push_back({27});
    return script;
}

// The four keys "=]}+" add 113 together: 24 + 113 = 137 lies past the file's end at 109, and 24 -
// 113 = -89 lies below zero, and neither is held back. Backspace sets the cursor to 0 but keeps
// image_index; two '_' then take off 100 each. Enter goes from 24 to 41, again keeping
// image_index. In "...?=].,/" the bookmark is set at entry 3, the steps pass 4 and come back to 3,
// and '/' puts the cursor on 75. Of {'.', '.', '='} just the last code acts, giving 25.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyCommands,
    ::testing::Values(
        KeyCase{"nothing", keys(""), entry(0), 0, 0},
        KeyCase{"next", keys("."), entry(1), 1, 0},
        KeyCase{"previous_wraps_to_last", keys(","), entry(4), 4, 0},
        KeyCase{"next_wraps_to_first", keys("....."), entry(0), 0, 0},
        KeyCase{"byte_steps", keys("=]}+"), entry(0) + 113, 0, 0},
        KeyCase{"byte_steps_back", keys("-[{_"), entry(0) - 113, 0, 0},
        KeyCase{"below_zero_unclamped", keys("\b__"), -200, 0, 0},
        KeyCase{"backspace", keys(".\b"), 0, 1, 0},
        KeyCase{"enter_goes_to_decode_end", keys("\r"), entry(1), 0, 0},
        KeyCase{"enter_twice_walks_back_to_back_sprites", keys("\r\r"), entry(2), 0, 0},
        KeyCase{"directory_steps_ignore_byte_steps", keys("..]]]."), entry(3), 3, 0},
        KeyCase{"bookmark_returns_to_entry", keys("...?=].,/"), entry(3), 3, 3},
        KeyCase{"bookmark_defaults_to_first", keys("../"), entry(0), 0, 0},
        KeyCase{"inert_codes", keys("CFSTX0589\t"), entry(0), 0, 0},
        KeyCase{"last_key_of_a_frame_counts", with_escape({{'.', '.', '='}}), entry(0) + 1, 0, 0},
        // Alt+C gives 0 and scan code 46, the code of '.': it must not act.
        KeyCase{"scan_code_never_a_command", with_escape({{0, 46}, {'='}}), entry(0) + 1, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(Viewer, EmptyDirectoryKeepsTheCursorAtZero)
{
    // Three bytes are too few even for the 4-byte size field. In "=/" the first key moves the
    // cursor off 0, so '/' has to bring it back with no entry to go to.
    const std::vector<std::uint8_t> nothing(3, 0);
    for (const char* typed : {"", ",", ".", "/", "=/"}) {
        auto run = run_viewer(nothing, KIND_SHP, 160, 100, keys(typed));
        EXPECT_EQ(run.state.cursor, 0) << typed;
        EXPECT_EQ(run.state.image_index, 0) << typed;
    }
}

TEST(Viewer, EnterBeforeAnyNormalEndGoesToZero)
{
    // One entry, at 8, holding a row whose only pixel byte would be the
    // file's last byte: the decoder stops and decode_end keeps its first 0.
    const std::vector<std::uint8_t> cut = {22, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0};
    // The cursor starts at the entry's offset, 8, so a final 0 shows that Enter moved it and did
    // not merely do nothing.
    auto run = run_viewer(cut, KIND_SHP, 160, 100, keys("\r"));
    EXPECT_EQ(run.state.cursor, 0);
}

// The pairs follow one another as (160, 100), (160, 0), (0, 100), (0, 0) and then the first again.
// The run after the loop starts at (0, 0), which shows that the cycle goes on from the origin the
// file came with.
TEST(Viewer, OriginCyclesThroughFourPairs)
{
    struct Case {
        std::string typed;
        std::int32_t x, y;
    } cases[] = {{"c", 160, 0}, {"cc", 0, 100}, {"ccc", 0, 0}, {"cccc", 160, 100}};
    for (const auto& c : cases) {
        auto run = run_viewer(shp_file(SPRITES), KIND_SHP, 160, 100, keys(c.typed));
        EXPECT_EQ(run.state.origin_x, c.x) << c.typed;
        EXPECT_EQ(run.state.origin_y, c.y) << c.typed;
    }
    auto from_corner = run_viewer(shp_file(SPRITES), KIND_PAK, 0, 0, keys("c"));
    EXPECT_EQ(from_corner.state.origin_x, 160);
    EXPECT_EQ(from_corner.state.origin_y, 100);
}

// The bytes stay those of an SHP file whatever the kind, since the palette loaded at the start
// depends on the kind passed in. An unknown kind loads none, so its frame has no palette at all.
TEST(Viewer, SetUpPromptsEntersGraphicsModeAndLoadsTheKindsPalette)
{
    struct Case {
        FormatKind kind;
        const Palette* palette;
    } cases[] = {{KIND_WC1, &WC1}, {KIND_WC2, &WC2}, {KIND_IFF, &PRIV1}, {KIND_PAK, &PRIV1},
                 {KIND_SHP, &PRIV1}, {KIND_UNKNOWN, nullptr}};
    for (const auto& c : cases) {
        auto run = run_viewer(shp_file(SPRITES), c.kind, 160, 100, keys(""));
        EXPECT_EQ(run.console, "Ready to view...Press any key...Happy hunting!");
        ASSERT_EQ(run.display->frames().size(), 1u);
        const auto& shown = run.display->frames()[0].palette;
        EXPECT_EQ(shown.has_value(), c.palette != nullptr);
        // The check above does not stop the test when it fails, so `shown` must be tested again
        // before it is dereferenced.
        if (c.palette && shown) {
            EXPECT_EQ(*shown, *c.palette);
        }
        EXPECT_EQ(run.display->calls().front(), DisplayCall::enter_graphics_mode);
        EXPECT_EQ(run.display->calls().back(), DisplayCall::leave_graphics_mode);
        EXPECT_FALSE(run.display->in_graphics_mode());
        EXPECT_TRUE(run.image.data.empty());  // released by close_viewer
    }
}

// Starts with an unknown kind so that no palette is loaded before the first key and the count at
// the end belongs to the keys alone. Keys 1, 2, 3, 4, 6 and 7 load one each, six calls in all; 5
// leaves WC4 in place, and 8, 9 and 0 leave PRIV1.
TEST(Viewer, PaletteKeysLoadAtOnceAndOnlyTheSixDigits)
{
    auto run = run_viewer(shp_file(SPRITES), KIND_UNKNOWN, 160, 100, keys("1234567890"));
    const Palette* expected[] = {&WC1, &WC2, &WC3, &WC4, &WC4, &ARM, &PRIV1, &PRIV1, &PRIV1, &PRIV1};
    const auto& frames = run.display->frames();
    ASSERT_EQ(frames.size(), 11u);
    EXPECT_FALSE(frames[0].palette.has_value());
    for (std::size_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(frames[i + 1].palette.has_value()) << i;
        EXPECT_EQ(*frames[i + 1].palette, *expected[i]) << "after key " << i + 1;
    }
    EXPECT_EQ(run.display->count(DisplayCall::set_palette), 6);
}

TEST(Viewer, EveryFrameWaitsForTheRetraceThenPresents)
{
    auto run = run_viewer(shp_file(SPRITES), KIND_SHP, 160, 100, keys("..."));
    std::vector<DisplayCall> frame_calls;
    for (DisplayCall call : run.display->calls())
        if (call == DisplayCall::wait_vertical_retrace || call == DisplayCall::present_screen)
            frame_calls.push_back(call);
    std::vector<DisplayCall> expected;
    // Three keys after the first picture make four frames; Escape adds none.
    for (int i = 0; i < 4; ++i) {
        expected.push_back(DisplayCall::wait_vertical_retrace);
        expected.push_back(DisplayCall::present_screen);
    }
    EXPECT_EQ(frame_calls, expected);
}

// The digits the overlay would draw for `value` in `colour`, on their own.
ScreenBuffer digits_alone(std::int32_t x, std::int32_t y, std::int32_t value, std::int32_t colour)
{
    ScreenBuffer screen;
    draw_number(screen, x, y, value, colour);
    return screen;
}

// Draws the number alone to learn which pixels its digits cover, then looks at just those pixels
// in the frame; what lies around them is not compared. Colour 0 is drawn as 1 in the mask, because
// a digit drawn in 0 could not be told from an untouched pixel.
bool shows_digits(const RecordedFrame& frame, std::int32_t y, std::int32_t value, std::int32_t colour)
{
    ScreenBuffer expected = digits_alone(317, y, value, colour == 0 ? 1 : colour);
    for (int i = 0; i < 64000; ++i)
        if (expected.bytes[static_cast<std::size_t>(i)] != 0 && frame.pixels[static_cast<std::size_t>(i)] != colour)
            return false;
    return true;
}

// The five Enters take the cursor to 41, 58, 75, 92 and 109, the file size, in frame 5. Frame 6 is
// one byte past that, frame 7 back at 0 and frame 8 at -100. Both numbers are in colour 15 while
// the cursor is inside the file and in 0 from its end on.
TEST(Viewer, OverlayShowsCursorAndSizeInColourByPosition)
{
    const auto file = shp_file(SPRITES);
    const auto size = static_cast<std::int32_t>(file.size());
    // Through the sprites to the end of the last one, past it, then below zero.
    auto run = run_viewer(file, KIND_SHP, 160, 100, keys("\r\r\r\r\r=\b_"));
    const auto& frames = run.display->frames();
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_TRUE(shows_digits(frames[0], 195, entry(0), 15));
    EXPECT_TRUE(shows_digits(frames[0], 0, size, 15));
    EXPECT_TRUE(shows_digits(frames[5], 195, size, 0));
    EXPECT_TRUE(shows_digits(frames[5], 0, size, 0));
    EXPECT_TRUE(shows_digits(frames[6], 195, size + 1, 0));
    // Below zero the size is white again and the cursor draws no digits.
    EXPECT_TRUE(shows_digits(frames[8], 0, size, 15));
    for (int row = 195; row < 200; ++row)
        for (int column = 240; column < 320; ++column) EXPECT_EQ(pixel(frames[8], column, row), 0);

    auto hidden = run_viewer(file, KIND_SHP, 160, 100, keys("t"));
    // Covers the columns the numbers would use over the full height; the sprite's own pixel at
    // (160, 100) lies outside them. ASSERT stops at the first wrong pixel instead of reporting up
    // to 16000.
    for (int row = 0; row < 200; ++row)
        for (int column = 240; column < 320; ++column)
            ASSERT_EQ(pixel(hidden.display->frames()[1], column, row), 0) << column << "," << row;
}

// Sprite n puts colour 0x20 + n at column 160 + n, so neighbours do not cover each other and a
// leftover pixel can be told by its place. Frame 2 is the one after the space, and frame 3 adds
// sprite 2 beside sprite 1.
TEST(Viewer, SpaceStopsClearingSoSpritesPileUp)
{
    auto run = run_viewer(shp_file(SPRITES), KIND_SHP, 160, 100, keys(". ."));
    const auto& frames = run.display->frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(pixel(frames[1], 160, 100), 0);  // cleared: sprite 0 gone
    EXPECT_EQ(pixel(frames[1], 161, 100), 0x21);
    EXPECT_EQ(pixel(frames[3], 161, 100), 0x21);  // not cleared: sprite 1 still there
    EXPECT_EQ(pixel(frames[3], 162, 100), 0x22);
}

// The record's extents are all 0, so the declared area is the single pixel at the origin (160,
// 100) and the corner of the box around it falls on (159, 99).
TEST(Viewer, FrameKeyDrawsTheBoxAroundTheDeclaredArea)
{
    auto run = run_viewer(shp_file(SPRITES), KIND_SHP, 160, 100, keys("f"));
    const auto& frames = run.display->frames();
    EXPECT_EQ(pixel(frames[0], 159, 99), 0);
    EXPECT_EQ(pixel(frames[1], 159, 99), 7);
    EXPECT_EQ(pixel(frames[1], 160, 100), 0x20);  // the row over the box
}

}  // namespace
}  // namespace glymr
