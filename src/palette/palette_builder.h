#pragma once
// Building colour tables at compile time from a few colour ramps, so each
// table is described by the hues it is made of rather than 768 numbers.
#include <cstdint>
#include <initializer_list>

#include "render/palette.h"

namespace glymr {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Entries first..last run evenly from `from` to `to` (both ends included,
// rounded to the nearest step). A single entry is a ramp with first == last.
struct Ramp {
    int first;
    int last;
    Rgb from;
    Rgb to;
};

constexpr void set_entry(Palette& palette, int index, Rgb colour)
{
    const auto at = static_cast<std::size_t>(index) * 3;
    palette[at] = colour.red;
    palette[at + 1] = colour.green;
    palette[at + 2] = colour.blue;
}

constexpr std::uint8_t blend(std::uint8_t from, std::uint8_t to, int step, int steps)
{
    return static_cast<std::uint8_t>((from * (steps - step) + to * step + steps / 2) / steps);
}

// Lays the ramps down in order; a later ramp overwrites what an earlier one
// put in the same entries. Entries no ramp touches stay black.
constexpr Palette palette_from_ramps(std::initializer_list<Ramp> ramps)
{
    Palette palette{};
    for (const Ramp& ramp : ramps) {
        const int steps = ramp.last - ramp.first;
        for (int step = 0; step <= steps; ++step) {
            const int n = steps == 0 ? 1 : steps;
            set_entry(palette, ramp.first + step,
                      Rgb{blend(ramp.from.red, ramp.to.red, step, n), blend(ramp.from.green, ramp.to.green, step, n),
                          blend(ramp.from.blue, ramp.to.blue, step, n)});
        }
    }
    return palette;
}

}  // namespace glymr
