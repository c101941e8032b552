/*
 * Picks four palette indices by scanning all 256 entries once for each, with a score in which the
 * least value wins. The four picks don't know of each other, so a palette of few distinct colours
 * can give several roles the same index.
 */
#include "catalog/sheet_colours.h"

namespace glymr {

namespace {

constexpr std::uint8_t DARK_SQUARE_GREY = 0x60;
constexpr std::uint8_t LIGHT_SQUARE_GREY = 0x90;

struct Rgb {
    int red, green, blue;
};

Rgb colour_at(const WideColours& colours, int index)
{
    const auto at = 3 * static_cast<std::size_t>(index);
    return {colours[at], colours[at + 1], colours[at + 2]};
}

// The weights add up to 1000 and the sum is left undivided, as it is only compared: a grey of 96
// scores 96000.
int brightness(const Rgb& c) { return 299 * c.red + 587 * c.green + 114 * c.blue; }

// The index for which `score` is least, the lowest of equal ones.
template <typename Score>
std::uint8_t best_index(const WideColours& colours, Score score)
{
    int best = 0;
    for (int index = 1; index < 256; ++index)
        if (score(colour_at(colours, index)) < score(colour_at(colours, best))) best = index;
    return static_cast<std::uint8_t>(best);
}

std::uint8_t nearest_grey(const WideColours& colours, int grey)
{
    return best_index(colours, [grey](const Rgb& c) {
        return (c.red - grey) * (c.red - grey) + (c.green - grey) * (c.green - grey) +
               (c.blue - grey) * (c.blue - grey);
    });
}

}  // namespace

SheetColours choose_sheet_colours(const WideColours& colours)
{
    SheetColours chosen;
    chosen.gutter = best_index(colours, [](const Rgb& c) { return brightness(c); });
    // Negated, so that the search for the least score finds the brightest.
    chosen.label = best_index(colours, [](const Rgb& c) { return -brightness(c); });
    chosen.dark_square = nearest_grey(colours, DARK_SQUARE_GREY);
    chosen.light_square = nearest_grey(colours, LIGHT_SQUARE_GREY);
    return chosen;
}

}  // namespace glymr
