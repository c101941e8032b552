/*
 * Checks that a name made ready for a terminal keeps its well-formed printable UTF-8 and loses the
 * rest: a control character becomes one '?', even when it takes two bytes as UTF-8, and bytes that
 * form no valid UTF-8 become one '?' each.
 */
#include "system/shown_name.h"

#include <gtest/gtest.h>

namespace glymr {
namespace {

struct Shown {
    const char* what;
    std::string name;
    std::string shown;
};

TEST(ShownName, LeavesATerminalNothingToActOn)
{
    // The literals are split after \x9b because a hex escape would take the digits that follow
    // into itself.
    const std::vector<Shown> cases = {
        {"plain", "FIGHTER_0000.png", "FIGHTER_0000.png"},
        {"a window title set and the screen cleared", "\x1b]0;owned\x07\x1b[2J.png", "?]0;owned??[2J.png"},
        {"line ends and tabs", "a\nb\rc\td", "a?b?c?d"},
        {"DEL", "a\x7f", "a?"},
        {"C1 CSI in UTF-8",
         "\xc2\x9b"
         "31m",
         "?31m"},
        {"the first letter after C1", "\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
        {"UTF-8 of 2, 3 and 4 bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x9a\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x9a\x80"},
        {"a raw C1 byte",
         "a\x9b"
         "1m",
         "a?1m"},
        {"Latin-1, not UTF-8", "N\xff.png", "N?.png"},
        {"a sequence cut short", "\xe2\x82", "??"},
        {"an overlong slash", "\xc0\xaf", "??"},
        {"a NUL", std::string("a\0b", 3), "a?b"},
    };
    for (const Shown& c : cases) EXPECT_EQ(shown_name(c.name), c.shown) << c.what;
}

}  // namespace
}  // namespace glymr
