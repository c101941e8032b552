#pragma once
// Which pixels of a picture coming back are not drawn, beyond alpha 0 and a
// BMP's background index: soft edges cut at an alpha threshold, and a colour
// key for pictures a paint program saved with no transparency at all.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glymr {

// The alpha from which a pixel is drawn; the exporter's own pictures hold
// only 0 and 255, so they read the same at any threshold.
inline constexpr std::uint8_t DEFAULT_ALPHA_THRESHOLD = 128;

// A colour that stands for undrawn pixels: given as #RRGGBB, or as index:N,
// index N of a picture in the export's palette, else the palette's colour N.
struct ColourKey {
    bool by_index = false;
    std::uint8_t index = 0;
    std::array<std::uint8_t, 3> rgb{};
};

struct TransparencyRule {
    std::optional<ColourKey> key;  // for pictures without an undrawn pixel of their own
    std::uint8_t alpha_threshold = DEFAULT_ALPHA_THRESHOLD;
};

// Reads `#RRGGBB`, `RRGGBB` (hex digits in either case) or `index:N`
// (0 to 255) into `key`. Empty, or what is wrong.
std::string parse_colour_key(std::string_view text, ColourKey& key);

}  // namespace glymr
