/*
 * Maps a browser key name to one keystroke, or to none when the browser should keep the key.
 */
#include "display/web_keys.h"

#include <array>
#include <utility>

#include "display/pc_keys.h"

namespace glymr {
namespace {

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> CONTROL_KEYS = {{
    {"Backspace", BACKSPACE},
    {"Enter", ENTER},
    {"Escape", ESCAPE_KEY},
}};

}  // namespace

std::optional<Keystroke> web_keystroke(std::string_view key, ShortcutModifiers held)
{
    if (held.ctrl || held.alt || held.meta) return std::nullopt;
    for (const auto& [name, value] : CONTROL_KEYS) {
        if (name == key) return character_key(value);
    }
    // Named keys such as "Tab" are longer than one byte, and so is a non-ASCII character in UTF-8,
    // so neither passes.
    if (key.size() == 1 && is_typed_character(static_cast<unsigned char>(key[0])))
        return character_key(static_cast<std::uint8_t>(key[0]));
    return std::nullopt;
}

}  // namespace glymr
