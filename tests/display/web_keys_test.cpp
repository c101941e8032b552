#include "display/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace glymr {
namespace {

constexpr Modifiers NONE{false, false, false};
constexpr Modifiers SHIFT{true, false, false};
constexpr Modifiers CTRL{false, true, false};
constexpr Modifiers ALT{false, false, true};

struct WebKeyCase {
    std::string name;
    std::string key;   // KeyboardEvent.key
    std::string code;  // KeyboardEvent.code
    Modifiers held;
    std::vector<std::uint8_t> codes;  // what read_key gives; empty: not the viewer's
};

// The codes the SDL window gives for the same keys.
const std::vector<WebKeyCase>& web_key_cases()
{
    static const std::vector<WebKeyCase> cases = {
        {"letter", "a", "KeyA", NONE, {'a'}},
        {"capital letter", "S", "KeyS", SHIFT, {'S'}},
        {"space", " ", "Space", NONE, {32}},
        {"plus", "+", "Equal", SHIFT, {'+'}},
        {"tilde, the last printable", "~", "Backquote", SHIFT, {'~'}},
        {"non-ASCII character", "\xC3\xA9", "KeyE", NONE, {}},
        {"dead key", "Dead", "BracketLeft", NONE, {}},
        {"lone Shift", "Shift", "ShiftLeft", SHIFT, {}},
        {"backspace", "Backspace", "Backspace", NONE, {8}},
        {"tab", "Tab", "Tab", NONE, {9}},
        {"shift tab", "Tab", "Tab", SHIFT, {0, 0x0F}},
        {"enter", "Enter", "Enter", NONE, {13}},
        {"keypad enter", "Enter", "NumpadEnter", NONE, {13}},
        {"escape", "Escape", "Escape", NONE, {27}},
        {"ctrl c", "c", "KeyC", CTRL, {3}},
        {"ctrl z", "z", "KeyZ", CTRL, {26}},
        {"ctrl with a digit", "1", "Digit1", CTRL, {}},
        {"F1", "F1", "F1", NONE, {0, 0x3B}},
        {"F10", "F10", "F10", NONE, {0, 0x44}},
        {"shift F1", "F1", "F1", SHIFT, {0, 0x54}},
        {"ctrl F5", "F5", "F5", CTRL, {0, 0x62}},
        {"alt F10", "F10", "F10", ALT, {0, 0x71}},
        {"F11", "F11", "F11", NONE, {0, 0x85}},
        {"shift F12", "F12", "F12", SHIFT, {0, 0x88}},
        {"F13 and beyond", "F13", "F13", NONE, {}},
        {"F0 is no key", "F0", "F0", NONE, {}},
        {"up", "ArrowUp", "ArrowUp", NONE, {0, 0x48}},
        {"ctrl left", "ArrowLeft", "ArrowLeft", CTRL, {0, 0x73}},
        {"alt down", "ArrowDown", "ArrowDown", ALT, {0, 0xA0}},
        {"home", "Home", "Home", NONE, {0, 0x47}},
        {"page down", "PageDown", "PageDown", NONE, {0, 0x51}},
        {"delete", "Delete", "Delete", NONE, {0, 0x53}},
        {"keypad 8 without Num Lock", "ArrowUp", "Numpad8", NONE, {0, 0x48}},
        {"keypad 8 with Num Lock", "8", "Numpad8", NONE, {'8'}},
        {"alt a", "a", "KeyA", ALT, {0, 0x1E}},
        {"alt m", "m", "KeyM", ALT, {0, 0x32}},
        {"alt 1", "1", "Digit1", ALT, {0, 0x78}},
        {"alt 0", "0", "Digit0", ALT, {0, 0x81}},
        {"alt minus", "-", "Minus", ALT, {0, 0x82}},
        {"alt equals", "=", "Equal", ALT, {0, 0x83}},
        {"alt with punctuation", ".", "Period", ALT, {}},
    };
    return cases;
}

TEST(WebKeys, GiveTheConsoleCodesOfTheWindow)
{
    for (const WebKeyCase& c : web_key_cases()) {
        const std::optional<Keystroke> keystroke = web_keystroke(c.key, c.code, c.held);
        std::vector<std::uint8_t> codes;
        if (keystroke) {
            KeyQueue queue;
            queue.push(*keystroke);
            while (queue.code_ready()) codes.push_back(queue.take_code());
        }
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

}  // namespace
}  // namespace glymr
