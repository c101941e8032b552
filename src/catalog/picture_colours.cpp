#include "catalog/picture_colours.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace glymr {

Transparency choose_transparency(const SpritePicture& picture)
{
    // An undrawn pixel marks its index in the second half: one store a
    // pixel and no branch, which a sheet of millions of pixels feels.
    std::array<bool, 512> marked{};
    const std::uint8_t* pixels = picture.pixels.data();
    const std::uint8_t* drawn = picture.drawn.data();
    const std::size_t count = picture.pixels.size();
    // Most of a sheet is undrawn: a block with nothing drawn only says that
    // transparency is needed, read many bytes at once.
    constexpr std::size_t BLOCK = 16;
    bool undrawn_block = false;
    std::size_t i = 0;
    for (; i + BLOCK <= count; i += BLOCK) {
        std::array<std::uint64_t, BLOCK / sizeof(std::uint64_t)> words;
        std::memcpy(words.data(), drawn + i, BLOCK);
        std::uint64_t any_drawn = 0;
        for (const std::uint64_t word : words) any_drawn |= word;
        if (any_drawn == 0) {
            undrawn_block = true;
            continue;
        }
        for (std::size_t j = i; j < i + BLOCK; ++j)
            marked[std::size_t{pixels[j]} | std::size_t{drawn[j] == 0} << 8] = true;
    }
    for (; i < count; ++i) marked[std::size_t{pixels[i]} | std::size_t{drawn[i] == 0} << 8] = true;
    Transparency transparency;
    transparency.needed = undrawn_block || std::find(marked.begin() + 256, marked.end(), true) != marked.end();
    for (int index = 0; index < 256; ++index) {
        if (!marked[static_cast<std::size_t>(index)]) {
            transparency.index = index;
            break;
        }
    }
    return transparency;
}

void scaled_index_row(const SpritePicture& picture, std::int32_t y, std::int32_t scale, std::uint8_t undrawn,
                      std::uint8_t* out)
{
    // The width is read once, as a store through `out` could change it as
    // far as the compiler knows.
    const std::int32_t width = picture.width;
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const std::uint8_t* pixels = picture.pixels.data() + row;
    const std::uint8_t* drawn = picture.drawn.data() + row;
    // Most pictures are written at their own size: one pixel a byte, a
    // select the compiler makes many bytes wide, which it does only when
    // every pixel's index is read, drawn or not.
    if (scale == 1) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t index = pixels[x];
            out[x] = drawn[x] ? index : undrawn;
        }
        return;
    }
    for (std::int32_t x = 0; x < width; ++x) {
        std::memset(out, drawn[x] ? pixels[x] : undrawn, static_cast<std::size_t>(scale));
        out += scale;
    }
}

void scaled_rgba_row(const SpritePicture& picture, std::int32_t y, std::int32_t scale, const WideColours& colours,
                     std::uint8_t* out)
{
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    for (std::int32_t x = 0; x < picture.width; ++x) {
        const std::size_t at = row + static_cast<std::size_t>(x);
        std::array<std::uint8_t, RGBA_BYTES> pixel{};
        if (picture.drawn[at]) {
            const std::size_t colour = 3 * std::size_t{picture.pixels[at]};
            pixel = {colours[colour], colours[colour + 1], colours[colour + 2], 255};
        }
        for (std::int32_t copy = 0; copy < scale; ++copy) {
            std::copy(pixel.begin(), pixel.end(), out);
            out += RGBA_BYTES;
        }
    }
}

}  // namespace glymr
