/*
 * Turns SDL events into keystrokes on a KeyQueue and tells the caller what else the window needs.
 * translate passes key-downs to key_down, which tries the codes that follow a 0 first and the
 * control codes second, and passes typed text to text_input. The two share drop_text_: a key-down
 * with Ctrl or Alt sets it, and the text event after it is then discarded, so events must come in
 * the order SDL delivers them. Once closed_ is set no further keystroke is queued, while repaint
 * and rebuild requests still get through.
 */
#include "display/sdl_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "display/pc_keys.h"

namespace glymr {
namespace {

// function_key_code stops at F10, so F11 and F12 are looked up here beside the cursor keys.
constexpr std::array<std::pair<SDL_Scancode, EditingKey>, 12> EDITING_KEYS = {{
    {SDL_SCANCODE_F11, EditingKey::f11},
    {SDL_SCANCODE_F12, EditingKey::f12},
    {SDL_SCANCODE_HOME, EditingKey::home},
    {SDL_SCANCODE_UP, EditingKey::up},
    {SDL_SCANCODE_PAGEUP, EditingKey::page_up},
    {SDL_SCANCODE_LEFT, EditingKey::left},
    {SDL_SCANCODE_RIGHT, EditingKey::right},
    {SDL_SCANCODE_END, EditingKey::end},
    {SDL_SCANCODE_DOWN, EditingKey::down},
    {SDL_SCANCODE_PAGEDOWN, EditingKey::page_down},
    {SDL_SCANCODE_INSERT, EditingKey::insert},
    {SDL_SCANCODE_DELETE, EditingKey::del},
}};

// The keypad's digits and point act as the editing keys while Num Lock is off.
constexpr std::array<std::pair<SDL_Scancode, SDL_Scancode>, 10> KEYPAD_EDITING = {{
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
}};

Modifiers modifiers_of(Uint16 mod)
{
    // Right Alt is AltGr on most layouts and types characters; on some systems
    // AltGr also reports Ctrl, so Ctrl with right Alt is not Ctrl either.
    const bool right_alt = (mod & KMOD_RALT) != 0;
    // AltGr reported as Ctrl with right Alt leaves both flags false, so key_down does not mark the
    // character it types for dropping.
    return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0 && !right_alt, (mod & KMOD_LALT) != 0};
}

std::optional<std::uint8_t> function_key_code(SDL_Scancode key, Modifiers held)
{
    if (key < SDL_SCANCODE_F1 || key > SDL_SCANCODE_F10) return std::nullopt;
    // SDL numbers F1 to F10 consecutively, so F3 gives n = 2.
    const auto n = static_cast<std::uint8_t>(key - SDL_SCANCODE_F1);
    return pick(function_key_codes(n), held);
}

// A keypad key is first swapped for its editing key and then looked up: KP_7 with Num Lock off
// gives the code of Home. With Num Lock on it stays KP_7, matches nothing here, and its digit
// arrives as text input instead.
std::optional<std::uint8_t> editing_key_code(SDL_Scancode key, Uint16 mod, Modifiers held)
{
    if ((mod & KMOD_NUM) == 0) {
        for (const auto& [keypad, editing] : KEYPAD_EDITING) {
            if (key == keypad) key = editing;
        }
    }
    for (const auto& [scancode, editing] : EDITING_KEYS) {
        if (scancode == key) return pick(editing_key_codes(editing), held);
    }
    return std::nullopt;
}

// Alt with a letter, a digit, - or = of the main keyboard.
std::optional<std::uint8_t> alt_key_code(SDL_Scancode key)
{
    // Scancodes name a key's place, not what the layout types there, so Alt combinations stay on
    // the same physical keys in every layout.
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return LETTER_SCAN_CODES[key - SDL_SCANCODE_A];
    // SDL orders this row 1 to 9 and then 0, so key 3 adds 2 to the first code and key 0 adds 9.
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0)
        return static_cast<std::uint8_t>(ALT_DIGIT_1_SCAN_CODE + (key - SDL_SCANCODE_1));
    if (key == SDL_SCANCODE_MINUS) return ALT_MINUS_SCAN_CODE;
    if (key == SDL_SCANCODE_EQUALS) return ALT_EQUALS_SCAN_CODE;
    return std::nullopt;
}

// The scan code of a key that gives 0 first, if this one is such a key.
std::optional<std::uint8_t> extended_code(const SDL_Keysym& keysym, Modifiers held)
{
    if (auto code = function_key_code(keysym.scancode, held)) return code;
    if (auto code = editing_key_code(keysym.scancode, keysym.mod, held)) return code;
    // Has to be caught here, because control_code answers Tab with plain TAB whatever modifiers
    // are held.
    if (keysym.sym == SDLK_TAB && held.shift && !held.ctrl && !held.alt) return SHIFT_TAB_SCAN_CODE;
    if (held.alt) return alt_key_code(keysym.scancode);
    return std::nullopt;
}

std::optional<std::uint8_t> control_code(SDL_Keycode key, Modifiers held)
{
    switch (key) {
    case SDLK_BACKSPACE: return BACKSPACE;
    case SDLK_TAB: return TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ENTER;
    case SDLK_ESCAPE: return ESCAPE_KEY;
    default: break;
    }
    // Ctrl with a letter gives its place in the alphabet: Ctrl+C is 99 - 97 + 1 = 3.
    if (held.ctrl && key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint8_t>(key - SDLK_a + 1);
    return std::nullopt;
}

bool is_enter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

WindowRequest KeyTranslator::translate(const SDL_Event& event, KeyQueue& keys)
{
    switch (event.type) {
    case SDL_KEYDOWN: return closed_ ? WindowRequest::none : key_down(event.key, keys);
    case SDL_TEXTINPUT:
        if (!closed_) text_input(event.text, keys);
        return WindowRequest::none;
    case SDL_QUIT: return window_closed(keys);
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return window_closed(keys);
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: return WindowRequest::repaint;
        default: return WindowRequest::none;
        }
    case SDL_RENDER_TARGETS_RESET: return WindowRequest::repaint;
    case SDL_RENDER_DEVICE_RESET: return WindowRequest::rebuild;
    default: return WindowRequest::none;
    }
}

WindowRequest KeyTranslator::window_closed(KeyQueue& keys)
{
    // A second close request finds closed_ already set and queues nothing.
    if (!closed_) keys.push(character_key(ESCAPE_KEY));
    closed_ = true;
    return WindowRequest::none;
}

WindowRequest KeyTranslator::key_down(const SDL_KeyboardEvent& event, KeyQueue& keys)
{
    const Modifiers held = modifiers_of(event.keysym.mod);
    // Set afresh on each key-down, so a mark left by a Ctrl combination that produced no text
    // cannot swallow the next plain character.
    drop_text_ = held.ctrl || held.alt;
    // Tested before any code is looked up, since control_code would otherwise queue an Enter as
    // well. KMOD_ALT covers both Alt keys, so right Alt works here too.
    if ((event.keysym.mod & KMOD_ALT) != 0 && is_enter(event.keysym.sym)) {
        // Key repeat is ignored, or holding the keys down would flip the window back and forth.
        return event.repeat != 0 ? WindowRequest::none : WindowRequest::toggle_fullscreen;
    }
    if (auto scan_code = extended_code(event.keysym, held)) {
        keys.push(extended_key(*scan_code));
    } else if (auto code = control_code(event.keysym.sym, held)) {
        keys.push(character_key(*code));
    }
    return WindowRequest::none;
}

void KeyTranslator::text_input(const SDL_TextInputEvent& event, KeyQueue& keys)
{
    if (drop_text_) {
        drop_text_ = false;
        return;
    }
    // The text is UTF-8 and is judged byte by byte. The unsigned cast keeps bytes from 0x80 up
    // from turning negative where char is signed.
    for (const char* at = event.text; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (is_typed_character(byte)) keys.push(character_key(byte));
    }
}

}  // namespace glymr
