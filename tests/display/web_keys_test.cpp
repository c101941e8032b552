/*
 * Checks which browser key presses the picture takes and which it leaves to the page.
 * web_keystroke gets the key's name and the modifiers held, and returns either a Keystroke, whose
 * bytes are read back through a KeyQueue, or nothing, so that scrolling, focus and browser
 * shortcuts go on working.
 */
#include "display/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace glymr {
namespace {

constexpr ShortcutModifiers NONE{};
constexpr ShortcutModifiers CTRL{.ctrl = true};
constexpr ShortcutModifiers ALT{.alt = true};
constexpr ShortcutModifiers META{.meta = true};

struct WebKeyCase {
    std::string name;
    std::string key;  // KeyboardEvent.key
    ShortcutModifiers held;
    std::vector<std::uint8_t> codes;  // what read_key gives; empty: the browser's key
};

// The codes the SDL window gives for the keys the picture takes; the rest
// stay the browser's.
const std::vector<WebKeyCase>& web_key_cases()
{
    // Ctrl, Alt or Meta turns down even a key that is otherwise taken: Enter gives 13 alone and
    // nothing with Ctrl. Names of several letters, such as "Dead" or "Shift", must not be read as
    // their first character; only Backspace, Enter and Escape among the named keys here give a
    // code.
    static const std::vector<WebKeyCase> cases = {
        {"letter", "a", NONE, {'a'}},
        {"capital letter", "S", NONE, {'S'}},
        {"space", " ", NONE, {32}},
        {"plus", "+", NONE, {'+'}},
        {"tilde, the last printable", "~", NONE, {'~'}},
        {"non-ASCII character", "\xC3\xA9", NONE, {}},
        {"dead key", "Dead", NONE, {}},
        {"lone Shift", "Shift", NONE, {}},
        {"backspace", "Backspace", NONE, {8}},
        {"tab moves the focus", "Tab", NONE, {}},
        {"enter", "Enter", NONE, {13}},
        {"escape", "Escape", NONE, {27}},
        {"ctrl c", "c", CTRL, {}},
        {"ctrl f finds in the page", "f", CTRL, {}},
        {"ctrl enter", "Enter", CTRL, {}},
        {"alt d goes to the address", "d", ALT, {}},
        {"alt with a digit", "1", ALT, {}},
        {"meta with a letter", "w", META, {}},
        {"meta escape", "Escape", META, {}},
        {"F1", "F1", NONE, {}},
        {"F5 reloads", "F5", NONE, {}},
        {"F11", "F11", NONE, {}},
        {"F12", "F12", NONE, {}},
        {"up scrolls", "ArrowUp", NONE, {}},
        {"page down scrolls", "PageDown", NONE, {}},
        {"end scrolls", "End", NONE, {}},
        {"delete", "Delete", NONE, {}},
        {"keypad 8 with Num Lock", "8", NONE, {'8'}},
    };
    return cases;
}

TEST(WebKeys, GiveTheConsoleCodesOfTheWindowForThePicturesKeysOnly)
{
    for (const WebKeyCase& c : web_key_cases()) {
        const std::optional<Keystroke> keystroke = web_keystroke(c.key, c.held);
        // Stays empty when the key is refused, which is just what such rows expect.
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
