/*
 * Checks the display used on a web page, which keeps the picture, palette, status and keys in
 * memory for its caller to read. Keys are handed in with press and taken out with read_key, and
 * nothing here ever blocks: an empty queue reads as 0.
 */
#include "display/web_display.h"

#include <gtest/gtest.h>

#include <string>

#include "palette/palettes.h"

namespace glymr {
namespace {

TEST(WebDisplay, ShowsTheModesColoursUntilAPaletteIsMadeCurrent)
{
    WebDisplay display;
    std::string why;
    ASSERT_EQ(display.enter_graphics_mode(why), 0);
    EXPECT_EQ(display.current_palette(), nullptr);
    // Addresses are compared, so the display must refer to the palette table itself and not to a
    // copy.
    EXPECT_EQ(&display.shown_palette(), &VGA_DEFAULT);
    display.set_palette(WC2);
    EXPECT_EQ(display.current_palette(), &WC2);
    EXPECT_EQ(&display.shown_palette(), &WC2);
}

TEST(WebDisplay, KeepsTheVisiblePictureOnly)
{
    WebDisplay display;
    std::string why;
    ASSERT_EQ(display.enter_graphics_mode(why), 0);
    ScreenBuffer screen;
    screen.bytes[0] = 5;
    screen.bytes[SCREEN_PIXELS - 1] = 6;
    screen.bytes[SCREEN_PIXELS] = 7;  // never shown
    display.present_screen(screen);
    EXPECT_EQ(display.picture()[0], 5);
    EXPECT_EQ(display.picture()[SCREEN_PIXELS - 1], 6);
    // Entering the mode a second time, with a picture already shown, is what proves the clearing.
    ASSERT_EQ(display.enter_graphics_mode(why), 0);
    EXPECT_EQ(display.picture()[0], 0) << "entering graphics mode clears the picture";
}

TEST(WebDisplay, KeyWithoutACharacterGivesZeroThenItsScanCode)
{
    WebDisplay display;
    display.press(extended_key(0x48));
    display.press(character_key('.'));
    display.wait_for_key();  // never waits
    EXPECT_EQ(display.read_key(), 0);
    EXPECT_EQ(display.key_available(), 1) << "the '.' is still waiting";
    EXPECT_EQ(display.read_key(), 0x48);
    EXPECT_EQ(display.read_key(), '.');
    EXPECT_EQ(display.key_available(), 0);
    EXPECT_EQ(display.read_key(), 0) << "nothing handed in gives 0 instead of waiting";
}

TEST(WebDisplay, KeepsTheStatusAndItsNote)
{
    WebDisplay display;
    display.show_status("FIGHTER.WC1 1/32", "saved GLYMR000.BMP");
    EXPECT_EQ(display.status_text(), "FIGHTER.WC1 1/32");
    EXPECT_EQ(display.status_note(), "saved GLYMR000.BMP");
    // An empty note replaces the old one at once; no time limit keeps it on.
    display.show_status("FIGHTER.WC1 2/32", "");
    EXPECT_EQ(display.status_note(), "");
}

}  // namespace
}  // namespace glymr
