/*
 * Plays scripted keys and screen calls through the headless display and checks what it hands out
 * and what it records. A script is a list of batches: waiting for a key makes the next one ready,
 * and reads empty it. A 0 byte starts a two-byte key whose scan code is held back: key_available
 * does not count it, yet it comes out before anything newer. Past the script's end the display
 * gives Escape and reports that it ran out.
 */
#include "display/headless_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "palette/palettes.h"

namespace glymr {
namespace {

constexpr std::uint8_t F1 = 0x3B;

// The viewer's read: wait for a keystroke, then take codes while any wait.
std::vector<std::uint8_t> drain(Display& display)
{
    std::vector<std::uint8_t> codes;
    // The wait brings in the next batch and key_available does not, so the loop stops at the end
    // of one batch instead of running on through the script.
    display.wait_for_key();
    while (display.key_available() != 0) codes.push_back(display.read_key());
    return codes;
}

TEST(HeadlessDisplay, ScanCodeIsHeldBackUntilTheNextKeystroke)
{
    HeadlessDisplay display({{0, F1}, {'.'}});
    display.wait_for_key();
    ASSERT_EQ(display.key_available(), 1);
    EXPECT_EQ(display.read_key(), 0);
    EXPECT_EQ(display.key_available(), 0);  // the scan code alone does not count as waiting

    // The next frame's wait ends with '.', and the scan code comes first.
    EXPECT_EQ(drain(display), (std::vector<std::uint8_t>{F1, '.'}));
    // Using up the last batch is not yet running out; the flag is set by asking for a key after
    // that.
    EXPECT_FALSE(display.ran_out_of_keys());
}

TEST(HeadlessDisplay, KeysTypedDuringOneFrameArriveTogether)
{
    struct Case {
        const char* name;
        std::vector<HeadlessDisplay::KeyBatch> script;
        std::vector<std::vector<std::uint8_t>> frames;  // what each frame's read takes
    };
    // A held scan code leaves with its own batch only if a character waits behind it: {0, F1, '.'}
    // comes out whole, since '.' keeps key_available at 1. In {'a', 0} nothing follows the 0, so
    // its scan code 0 opens the next frame, before 'b'.
    const std::vector<Case> cases = {
        {"cursor key then a character", {{0, F1, '.'}}, {{0, F1, '.'}}},
        {"two characters", {{'a', 'b'}}, {{'a', 'b'}}},
        {"one per frame", {{'a'}, {'b'}}, {{'a'}, {'b'}}},
        {"empty batches are skipped", {{}, {'a'}}, {{'a'}}},
        {"a zero at the end takes scan code 0", {{'a', 0}, {'b'}}, {{'a', 0}, {0, 'b'}}},
    };
    for (const Case& c : cases) {
        HeadlessDisplay display(c.script);
        for (const auto& expected : c.frames) EXPECT_EQ(drain(display), expected) << c.name;
        EXPECT_FALSE(display.ran_out_of_keys()) << c.name;
    }
}

TEST(HeadlessDisplay, OnePerFrameKeepsAZeroWithItsScanCode)
{
    // Split apart, the 0 would get scan code 0 and 0x3B would arrive later as the character ';'.
    EXPECT_EQ(HeadlessDisplay::one_per_frame({'a', 0, F1, 'b'}),
              (std::vector<HeadlessDisplay::KeyBatch>{{'a'}, {0, F1}, {'b'}}));
}

TEST(HeadlessDisplay, ReadKeyWithNothingReadyTakesTheNextBatch)
{
    HeadlessDisplay display({{'x'}, {0, F1}});
    EXPECT_EQ(display.read_key(), 'x');  // the key read before graphics mode
    EXPECT_EQ(display.read_key(), 0);
    EXPECT_EQ(display.read_key(), F1);  // held back, given without waiting
    EXPECT_FALSE(display.ran_out_of_keys());
}

TEST(HeadlessDisplay, AnExhaustedScriptGivesEscape)
{
    HeadlessDisplay display(HeadlessDisplay::one_per_frame({'a'}));
    EXPECT_EQ(drain(display), (std::vector<std::uint8_t>{'a'}));
    EXPECT_FALSE(display.ran_out_of_keys());
    // The wait finds no batch left and supplies a single Escape, so drain still ends; the later
    // read without a wait gets another.
    EXPECT_EQ(drain(display), (std::vector<std::uint8_t>{27}));
    EXPECT_TRUE(display.ran_out_of_keys());
    EXPECT_EQ(display.read_key(), 27);
}

TEST(HeadlessDisplay, RecordsFramesWithThePaletteCurrentThen)
{
    HeadlessDisplay display;
    std::string why;
    ASSERT_EQ(display.enter_graphics_mode(why), 0);
    EXPECT_TRUE(display.in_graphics_mode());

    ScreenBuffer screen;
    screen.bytes[5] = 9;
    screen.bytes[SCREEN_PIXELS] = 7;  // not part of the picture
    display.wait_vertical_retrace();
    display.present_screen(screen);
    display.set_palette(WC1);
    // Setting the same palette again still counts as a call, hence the 2 below.
    display.set_palette(WC1);
    // Changing the buffer after presenting it shows that a frame keeps its own copy: frame 0 must
    // still hold 9.
    screen.bytes[5] = 10;
    display.wait_vertical_retrace();
    display.present_screen(screen);
    display.leave_graphics_mode();

    ASSERT_EQ(display.frames().size(), 2u);
    EXPECT_FALSE(display.frames()[0].palette.has_value());
    EXPECT_EQ(display.frames()[0].pixels[5], 9);
    EXPECT_EQ(display.frames()[0].pixels.size(), static_cast<std::size_t>(SCREEN_PIXELS));
    EXPECT_EQ(display.frames()[1].palette, WC1);
    EXPECT_EQ(display.frames()[1].pixels[5], 10);
    EXPECT_EQ(display.current_palette(), &WC1);  // the table itself, not a copy
    EXPECT_EQ(display.count(DisplayCall::set_palette), 2);
    EXPECT_EQ(display.count(DisplayCall::wait_vertical_retrace), 2);
    EXPECT_EQ(display.calls(),
              (std::vector<DisplayCall>{DisplayCall::enter_graphics_mode, DisplayCall::wait_vertical_retrace,
                                        DisplayCall::present_screen, DisplayCall::set_palette, DisplayCall::set_palette,
                                        DisplayCall::wait_vertical_retrace, DisplayCall::present_screen,
                                        DisplayCall::leave_graphics_mode}));
    EXPECT_FALSE(display.in_graphics_mode());
}

TEST(HeadlessDisplay, GraphicsModeCanBeMadeToFail)
{
    HeadlessDisplay display;
    display.fail_graphics_mode("No available video device");
    std::string why;
    EXPECT_EQ(display.enter_graphics_mode(why), -1);
    EXPECT_EQ(why, "No available video device");
    EXPECT_FALSE(display.in_graphics_mode());
    // A failed attempt is recorded as a call all the same.
    EXPECT_EQ(display.count(DisplayCall::enter_graphics_mode), 1);
}

}  // namespace
}  // namespace glymr
