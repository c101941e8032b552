#include "display/web_keys.h"

#include <array>
#include <utility>

namespace glymr {
namespace {

constexpr std::array<std::pair<std::string_view, EditingKey>, 12> EDITING_KEYS = {{
    {"F11", EditingKey::f11},
    {"F12", EditingKey::f12},
    {"Home", EditingKey::home},
    {"ArrowUp", EditingKey::up},
    {"PageUp", EditingKey::page_up},
    {"ArrowLeft", EditingKey::left},
    {"ArrowRight", EditingKey::right},
    {"End", EditingKey::end},
    {"ArrowDown", EditingKey::down},
    {"PageDown", EditingKey::page_down},
    {"Insert", EditingKey::insert},
    {"Delete", EditingKey::del},
}};

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> CONTROL_KEYS = {{
    {"Backspace", BACKSPACE},
    {"Tab", TAB},
    {"Enter", ENTER},
    {"Escape", ESCAPE_KEY},
}};

// F1 to F10 as 0 to 9.
std::optional<std::uint8_t> function_key_number(std::string_view key)
{
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
    unsigned number = 0;
    for (const char digit : key.substr(1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(digit - '0');
    }
    if (number < 1 || number > 10 || key[1] == '0') return std::nullopt;
    return static_cast<std::uint8_t>(number - 1);
}

// The letter A to Z of a code "KeyA" to "KeyZ", as 0 to 25.
std::optional<std::uint8_t> letter_of(std::string_view code)
{
    if (code.size() != 4 || code.substr(0, 3) != "Key" || code[3] < 'A' || code[3] > 'Z') return std::nullopt;
    return static_cast<std::uint8_t>(code[3] - 'A');
}

// Alt with a letter, a digit, - or = of the main keyboard.
std::optional<std::uint8_t> alt_scan_code(std::string_view code)
{
    if (const auto letter = letter_of(code)) return LETTER_SCAN_CODES[*letter];
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        const int digit = code[5] == '0' ? 9 : code[5] - '1';  // 1 to 9, then 0
        return static_cast<std::uint8_t>(ALT_DIGIT_1_SCAN_CODE + digit);
    }
    if (code == "Minus") return ALT_MINUS_SCAN_CODE;
    if (code == "Equal") return ALT_EQUALS_SCAN_CODE;
    return std::nullopt;
}

std::optional<std::uint8_t> extended_scan_code(std::string_view key, std::string_view code, Modifiers held)
{
    if (const auto n = function_key_number(key)) return pick(function_key_codes(*n), held);
    for (const auto& [name, editing] : EDITING_KEYS) {
        if (name == key) return pick(editing_key_codes(editing), held);
    }
    if (key == "Tab" && held.shift && !held.ctrl && !held.alt) return SHIFT_TAB_SCAN_CODE;
    if (held.alt) return alt_scan_code(code);
    return std::nullopt;
}

std::optional<std::uint8_t> control_code(std::string_view key, std::string_view code, Modifiers held)
{
    for (const auto& [name, value] : CONTROL_KEYS) {
        if (name == key) return value;
    }
    if (const auto letter = letter_of(code); letter && held.ctrl) return static_cast<std::uint8_t>(*letter + 1);
    return std::nullopt;
}

}  // namespace

std::optional<Keystroke> web_keystroke(std::string_view key, std::string_view code, Modifiers held)
{
    if (const auto scan_code = extended_scan_code(key, code, held)) return extended_key(*scan_code);
    if (const auto control = control_code(key, code, held)) return character_key(*control);
    // With Ctrl or Alt held a key types nothing.
    if (held.ctrl || held.alt) return std::nullopt;
    if (key.size() == 1 && is_typed_character(static_cast<unsigned char>(key[0])))
        return character_key(static_cast<std::uint8_t>(key[0]));
    return std::nullopt;
}

}  // namespace glymr
