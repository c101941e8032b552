#include "display/dac_colours.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace glymr {

DacColours dac_colours(const Palette& palette)
{
    DacColours colours{};
    for (std::size_t index = 0; index < colours.size(); ++index) {
        colours[index] = pack_colour(widen_component(palette[3 * index]), widen_component(palette[3 * index + 1]),
                                     widen_component(palette[3 * index + 2]));
    }
    return colours;
}

void convert_picture(const VisiblePicture& picture, const DacColours& colours, PackedPicture& out)
{
    if constexpr (std::endian::native != std::endian::little) {
        std::transform(picture.begin(), picture.end(), out.begin(), [&](std::uint8_t index) { return colours[index]; });
        return;
    }
    // The colours are stored two at a time, the first of a pair in the low
    // half of the little-endian word, so that the lookups are nearly all the
    // work a pixel costs.
    static_assert(SCREEN_PIXELS % 4 == 0);
    const std::uint8_t* from = picture.data();
    PackedColour* to = out.data();
    for (std::size_t at = 0; at < picture.size(); at += 4) {
        const std::uint64_t pairs[2] = {
            colours[from[at]] | std::uint64_t{colours[from[at + 1]]} << 32,
            colours[from[at + 2]] | std::uint64_t{colours[from[at + 3]]} << 32,
        };
        std::memcpy(to + at, pairs, sizeof pairs);
    }
}

void copy_visible_picture(const ScreenBuffer& screen, VisiblePicture& picture)
{
    std::copy_n(screen.bytes.begin(), picture.size(), picture.begin());
}

}  // namespace glymr
