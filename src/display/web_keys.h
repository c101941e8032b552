#pragma once
// A web page's key events as the old console's key codes. The page names a
// key by the event's `key` (what it types, or the key's name); the keys it
// hands on give the same codes as in the SDL window.
#include <optional>
#include <string_view>

#include "display/key_queue.h"

namespace glymr {

// The modifiers that make a key event a shortcut of the browser or the
// system. AltGr, which types characters, is none of them.
struct ShortcutModifiers {
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The keystroke of a key-down event in the picture: a printable ASCII
// character, Enter, Backspace or Escape. Every other key is the browser's:
// any key with Ctrl, Alt or Meta held, Tab (focus moves on), the function
// keys, the cursor and editing keys (they scroll), a lone modifier and a
// character outside printable ASCII.
std::optional<Keystroke> web_keystroke(std::string_view key, ShortcutModifiers held);

}  // namespace glymr
