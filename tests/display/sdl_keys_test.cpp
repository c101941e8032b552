/*
 * Checks how SDL events become the byte codes a DOS console would give, and which window requests
 * they raise. Each case pushes its events through SDL's own queue, polls them back, hands them to
 * a KeyTranslator that fills a KeyQueue, and then compares the emptied queue and the last request
 * with the table. No window is opened: SDL's video runs on the dummy driver and is started and
 * shut down around each case.
 */
#include "display/sdl_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "display/sdl_test_support.h"

namespace glymr {
namespace {

using testing::key_down;
using testing::quit_event;
using testing::text_input;
using testing::window_event;

// One row of the table. The codes are in the order they are taken, with a 0 in front of each scan
// code; an empty list means that the events type nothing. Rows that leave out the request expect
// none.
struct KeyCase {
    std::string name;
    std::vector<SDL_Event> events;
    std::vector<std::uint8_t> codes;
    WindowRequest request = WindowRequest::none;  // the last one other than none
};

// Keys as SDL delivers them: a key-down, then the text it typed, if any.
std::vector<SDL_Event> typed(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, const char* text)
{
    return {key_down(scancode, sym, mod), text_input(text)};
}

// For keys that deliver no text event, so the code has to come from the key-down alone.
std::vector<SDL_Event> pressed(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    return {key_down(scancode, sym, mod)};
}

const std::vector<KeyCase>& key_cases()
{
    // A printing key sends both a key-down and its text but must give one code, so the text
    // supplies it. Ctrl with a letter gives the letter's place in the alphabet (c is 3, z is 26),
    // and Ctrl with a digit drops the text. Alt with a key drops the text too and gives 0 and a
    // scan code. AltGr arrives as right Alt plus left Ctrl, and there the text must win: '}' comes
    // through. A repeated letter types again, while a repeated Alt+Enter does nothing, or holding
    // it would flip the window back and forth.
    static const std::vector<KeyCase> cases = {
        {"letter", typed(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a"), {'a'}},
        {"capital letter", typed(SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT, "S"), {'S'}},
        {"digit", typed(SDL_SCANCODE_1, SDLK_1, KMOD_NONE, "1"), {'1'}},
        {"space", typed(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " "), {32}},
        {"plus", typed(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, "+"), {'+'}},
        {"question mark", typed(SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_RSHIFT, "?"), {'?'}},
        {"underscore", typed(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LSHIFT, "_"), {'_'}},
        {"braces", typed(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LSHIFT, "{"), {'{'}},
        {"AltGr character", typed(SDL_SCANCODE_0, SDLK_0, KMOD_RALT | KMOD_LCTRL, "}"), {'}'}},
        {"keypad digit with Num Lock", typed(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8"), {'8'}},
        {"non-ASCII text", typed(SDL_SCANCODE_E, SDLK_e, KMOD_NONE, "\xC3\xA9"), {}},
        {"text of several characters", {text_input("ab")}, {'a', 'b'}},
        {"backspace", pressed(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {8}},
        {"tab", pressed(SDL_SCANCODE_TAB, SDLK_TAB), {9}},
        {"shift tab", pressed(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), {0, 0x0F}},
        {"enter", pressed(SDL_SCANCODE_RETURN, SDLK_RETURN), {13}},
        {"keypad enter", pressed(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {13}},
        {"escape", pressed(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {27}},
        {"ctrl a", pressed(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), {1}},
        {"ctrl c", pressed(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL), {3}},
        {"ctrl z", pressed(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), {26}},
        {"ctrl digit types nothing", typed(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, "1"), {}},
        {"F1", pressed(SDL_SCANCODE_F1, SDLK_F1), {0, 0x3B}},
        {"F10", pressed(SDL_SCANCODE_F10, SDLK_F10), {0, 0x44}},
        {"F12", pressed(SDL_SCANCODE_F12, SDLK_F12), {0, 0x86}},
        {"shift F1", pressed(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), {0, 0x54}},
        {"alt F4", pressed(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), {0, 0x6B}},
        {"up", pressed(SDL_SCANCODE_UP, SDLK_UP), {0, 0x48}},
        {"down", pressed(SDL_SCANCODE_DOWN, SDLK_DOWN), {0, 0x50}},
        {"left", pressed(SDL_SCANCODE_LEFT, SDLK_LEFT), {0, 0x4B}},
        {"right", pressed(SDL_SCANCODE_RIGHT, SDLK_RIGHT), {0, 0x4D}},
        {"ctrl left", pressed(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), {0, 0x73}},
        {"home", pressed(SDL_SCANCODE_HOME, SDLK_HOME), {0, 0x47}},
        {"end", pressed(SDL_SCANCODE_END, SDLK_END), {0, 0x4F}},
        {"page up", pressed(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), {0, 0x49}},
        {"page down", pressed(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), {0, 0x51}},
        {"insert", pressed(SDL_SCANCODE_INSERT, SDLK_INSERT), {0, 0x52}},
        {"delete", pressed(SDL_SCANCODE_DELETE, SDLK_DELETE), {0, 0x53}},
        {"keypad 8 without Num Lock", pressed(SDL_SCANCODE_KP_8, SDLK_KP_8), {0, 0x48}},
        {"alt x", typed(SDL_SCANCODE_X, SDLK_x, KMOD_LALT, "x"), {0, 0x2D}},
        {"alt q", typed(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, "q"), {0, 0x10}},
        {"alt 1", typed(SDL_SCANCODE_1, SDLK_1, KMOD_LALT, "1"), {0, 0x78}},
        {"alt enter", pressed(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), {}, WindowRequest::toggle_fullscreen},
        {"alt keypad enter",
         pressed(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT),
         {},
         WindowRequest::toggle_fullscreen},
        {"held alt enter toggles once", {key_down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true)}, {}},
        {"key repeat",
         {key_down(SDL_SCANCODE_A, SDLK_a), text_input("a"), key_down(SDL_SCANCODE_A, SDLK_a, 0, true),
          text_input("a")},
         {'a', 'a'}},
        {"modifier alone", pressed(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), {}},
        {"close button", {window_event(SDL_WINDOWEVENT_CLOSE)}, {27}},
        {"close and quit give one escape", {window_event(SDL_WINDOWEVENT_CLOSE), quit_event()}, {27}},
        {"keys after closing are ignored", {quit_event(), key_down(SDL_SCANCODE_A, SDLK_a), text_input("a")}, {27}},
        {"exposed", {window_event(SDL_WINDOWEVENT_EXPOSED)}, {}, WindowRequest::repaint},
        {"resized", {window_event(SDL_WINDOWEVENT_SIZE_CHANGED)}, {}, WindowRequest::repaint},
        {"restored", {window_event(SDL_WINDOWEVENT_RESTORED)}, {}, WindowRequest::repaint},
    };
    return cases;
}

class SdlKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override
    {
        // The hint has to be set before SDL_Init, which is when SDL picks its video driver.
        testing::use_dummy_video_driver();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << "SDL's dummy video driver would not start: " << SDL_GetError();
        SDL_StartTextInput();
        // Events queued by the start-up itself would otherwise be counted and translated along
        // with the case's own.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_P(SdlKeys, EventsThroughSdlsQueueGiveTheConsoleCodes)
{
    const KeyCase& c = GetParam();
    for (SDL_Event event : c.events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();

    // Closing the window is remembered from one event to the next (later keys are ignored), so
    // each case starts with a new translator and queue.
    KeyTranslator translator;
    KeyQueue keys;
    WindowRequest request = WindowRequest::none;
    std::size_t handled = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type != SDL_KEYDOWN && event.type != SDL_TEXTINPUT && event.type != SDL_WINDOWEVENT &&
            event.type != SDL_QUIT) {
            continue;  // the driver's own housekeeping
        }
        // Counted so that an event lost in the queue, or an extra one of these types, fails the
        // case even if the codes happen to match.
        ++handled;
        const WindowRequest r = translator.translate(event, keys);
        // A later event that asks for nothing must not wipe out an earlier request.
        if (r != WindowRequest::none) request = r;
    }
    EXPECT_EQ(handled, c.events.size());

    // Unlike a display's key_available, code_ready also counts the scan code after a 0, so the
    // cursor-up key empties in one go as {0, 0x48}.
    std::vector<std::uint8_t> codes;
    while (keys.code_ready()) codes.push_back(keys.take_code());
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(request, c.request);
}

INSTANTIATE_TEST_SUITE_P(Keys, SdlKeys, ::testing::ValuesIn(key_cases()),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             // GoogleTest allows only letters, digits and underscores here, and
                             // names must be unique: "ctrl a" becomes ctrl_a, so two rows may not
                             // differ in punctuation alone.
                             std::string name;
                             // The cast matters because isalnum is undefined for a negative char.
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
}  // namespace glymr
