#include "display/dac_colours.h"

#include <algorithm>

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
    std::transform(picture.begin(), picture.end(), out.begin(), [&](std::uint8_t index) { return colours[index]; });
}

void copy_visible_picture(const ScreenBuffer& screen, VisiblePicture& picture)
{
    std::copy_n(screen.bytes.begin(), picture.size(), picture.begin());
}

}  // namespace glymr
