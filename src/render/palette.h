#pragma once
// A colour table: 256 entries of red, green, blue, each a 6-bit intensity
// 0..63, in index order.
#include <array>
#include <cstdint>

namespace glymr {

inline constexpr std::size_t PALETTE_BYTES = 768;
using Palette = std::array<std::uint8_t, PALETTE_BYTES>;

}  // namespace glymr
