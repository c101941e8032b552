/*
 * Turns the option's text into a colour key, trying the index form first and then six hex digits;
 * the caller's key is assigned only once the whole text is accepted, so a refusal leaves it
 * unchanged.
 */
#include "import/transparency_rule.h"

#include <cctype>

#include "system/command_line.h"

namespace glymr {

namespace {

constexpr std::string_view INDEX_PREFIX = "index:";

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters because tolower is undefined for negative char values other than EOF.
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}  // namespace

std::string parse_colour_key(std::string_view text, ColourKey& key)
{
    const std::string refusal =
        "--transparent takes a colour as #RRGGBB or index:N (0 to 255), not '" + std::string(text) + "'";
    if (text.starts_with(INDEX_PREFIX)) {
        const auto index = whole_number(text.substr(INDEX_PREFIX.size()), 0, 255);
        if (!index) return refusal;
        key = ColourKey{true, static_cast<std::uint8_t>(*index), {}};
        return "";
    }
    if (text.starts_with('#')) text.remove_prefix(1);
    // Exactly six characters keep the highest subscript below, 2 * 2 + 1 = 5, in range.
    if (text.size() != 6) return refusal;
    ColourKey colour;
    for (std::size_t c = 0; c < 3; ++c) {
        const int high = hex_digit(text[2 * c]);
        const int low = hex_digit(text[2 * c + 1]);
        if (high < 0 || low < 0) return refusal;
        // For example, "1F" gives 1 * 16 + 15 = 31.
        colour.rgb[c] = static_cast<std::uint8_t>(high * 16 + low);
    }
    key = colour;
    return "";
}

}  // namespace glymr
