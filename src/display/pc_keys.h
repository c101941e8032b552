#pragma once
// The key codes of the old PC console, whatever keyboard they come from: the
// control keys' characters, and the scan codes the BIOS gives after the 0 for
// a key without a character, alone and with Shift, Ctrl or Alt held.
#include <array>
#include <cstdint>

namespace glymr {

inline constexpr std::uint8_t BACKSPACE = 8;
inline constexpr std::uint8_t TAB = 9;
inline constexpr std::uint8_t ENTER = 13;
inline constexpr std::uint8_t SHIFT_TAB_SCAN_CODE = 0x0F;
inline constexpr std::uint8_t ALT_DIGIT_1_SCAN_CODE = 0x78;  // then 2 to 9 and 0 in turn
inline constexpr std::uint8_t ALT_MINUS_SCAN_CODE = 0x82;
inline constexpr std::uint8_t ALT_EQUALS_SCAN_CODE = 0x83;

// Typed characters are the printable ASCII ones; others never reached the viewer.
constexpr bool is_typed_character(std::uint32_t character) { return character >= 0x20 && character < 0x7F; }

struct Modifiers {
    bool shift;
    bool ctrl;
    bool alt;
};

struct ExtendedCodes {
    std::uint8_t plain;
    std::uint8_t shift;
    std::uint8_t ctrl;
    std::uint8_t alt;
};

constexpr std::uint8_t pick(const ExtendedCodes& codes, Modifiers held)
{
    if (held.alt) return codes.alt;
    if (held.ctrl) return codes.ctrl;
    if (held.shift) return codes.shift;
    return codes.plain;
}

// F1 to F10, numbered 0 to 9.
constexpr ExtendedCodes function_key_codes(std::uint8_t n)
{
    return {static_cast<std::uint8_t>(0x3B + n), static_cast<std::uint8_t>(0x54 + n),
            static_cast<std::uint8_t>(0x5E + n), static_cast<std::uint8_t>(0x68 + n)};
}

enum class EditingKey { f11, f12, home, up, page_up, left, right, end, down, page_down, insert, del };

// In the order of EditingKey.
inline constexpr std::array<ExtendedCodes, 12> EDITING_KEY_CODES = {{
    {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C},
    {0x47, 0x47, 0x77, 0x97},
    {0x48, 0x48, 0x8D, 0x98},
    {0x49, 0x49, 0x84, 0x99},
    {0x4B, 0x4B, 0x73, 0x9B},
    {0x4D, 0x4D, 0x74, 0x9D},
    {0x4F, 0x4F, 0x75, 0x9F},
    {0x50, 0x50, 0x91, 0xA0},
    {0x51, 0x51, 0x76, 0xA1},
    {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3},
}};

constexpr const ExtendedCodes& editing_key_codes(EditingKey key) { return EDITING_KEY_CODES[static_cast<std::size_t>(key)]; }

// The set-1 scan codes of the letter keys A to Z, which Alt with a letter gives.
inline constexpr std::array<std::uint8_t, 26> LETTER_SCAN_CODES = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace glymr
