#pragma once
// A colour table: 256 entries of red, green, blue, each a 6-bit intensity
// 0..63, in index order. Picture and palette files carry the same layout with
// 8-bit components instead.
#include <array>
#include <cstdint>

namespace glymr {

inline constexpr std::size_t PALETTE_BYTES = 768;
using Palette = std::array<std::uint8_t, PALETTE_BYTES>;
// A type of its own, so that a 6-bit table cannot be handed over as 8-bit colours.
struct WideColours : std::array<std::uint8_t, PALETTE_BYTES> {};

// A 6-bit component widened to 8 bits so that 0 stays 0 and 63 becomes 255:
// the top two bits repeated below. Only the low 6 bits count, as on the DAC.
constexpr std::uint8_t widen_component(std::uint8_t value)
{
    const auto six_bits = static_cast<std::uint8_t>(value & 0x3F);
    return static_cast<std::uint8_t>((six_bits << 2) | (six_bits >> 4));
}

// The 6-bit component whose widened value lies nearest to `value` (the lower
// one of two as near), so that narrowing undoes widening exactly.
constexpr std::uint8_t narrow_component(std::uint8_t value)
{
    const auto distance = [value](int candidate) {
        const int apart = widen_component(static_cast<std::uint8_t>(candidate)) - value;
        return apart < 0 ? -apart : apart;
    };
    int best = -1;
    for (int candidate = (value >> 2) - 1; candidate <= (value >> 2) + 1; ++candidate) {
        if (candidate < 0 || candidate > 63) continue;
        if (best < 0 || distance(candidate) < distance(best)) best = candidate;
    }
    return static_cast<std::uint8_t>(best);
}

constexpr WideColours widen_palette(const Palette& palette)
{
    WideColours colours{};
    for (std::size_t i = 0; i < PALETTE_BYTES; ++i) colours[i] = widen_component(palette[i]);
    return colours;
}

constexpr Palette narrow_palette(const WideColours& colours)
{
    Palette palette{};
    for (std::size_t i = 0; i < PALETTE_BYTES; ++i) palette[i] = narrow_component(colours[i]);
    return palette;
}

}  // namespace glymr
