/*
 * Finds a palette index free to stand for undrawn pixels, and expands picture rows into enlarged
 * rows of index bytes.
 */
#include "export/picture_colours.h"

#include <array>
#include <cstring>

namespace glymr {

Transparency choose_transparency(const SpritePicture& picture)
{
    std::array<bool, 256> used{};
    Transparency transparency;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (picture.drawn[i])
            used[picture.pixels[i]] = true;
        else
            transparency.needed = true;
    }
    for (int index = 0; index < 256; ++index) {
        // The lowest free index is taken, even when no pixel is undrawn; with all 256 in use,
        // index keeps its initial value.
        if (!used[static_cast<std::size_t>(index)]) {
            transparency.index = index;
            break;
        }
    }
    return transparency;
}

// Gives one output row of width * scale bytes; repeating it downwards is left to the caller. At
// scale 3, a drawn 5 followed by an undrawn pixel, with `undrawn` 0, gives 5 5 5 0 0 0.
void scaled_index_row(const SpritePicture& picture, std::int32_t y, std::int32_t scale, std::uint8_t undrawn,
                      std::uint8_t* out)
{
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    for (std::int32_t x = 0; x < picture.width; ++x) {
        const std::size_t at = row + static_cast<std::size_t>(x);
        std::memset(out, picture.drawn[at] ? picture.pixels[at] : undrawn, static_cast<std::size_t>(scale));
        out += scale;
    }
}

}  // namespace glymr
