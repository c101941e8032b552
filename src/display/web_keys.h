#pragma once
// A web page's key events as the old console's key codes. The page names a
// key by the event's `key` (what it types, or the key's name) and `code`
// (where it sits on the keyboard); the same keys give the same codes as in
// the SDL window.
#include <optional>
#include <string_view>

#include "display/key_queue.h"
#include "display/pc_keys.h"

namespace glymr {

// The keystroke of a key-down event, or nothing for a key the viewer never
// hears of (a lone modifier, Ctrl with a character, a character outside
// printable ASCII), which the page leaves to the browser.
std::optional<Keystroke> web_keystroke(std::string_view key, std::string_view code, Modifiers held);

}  // namespace glymr
