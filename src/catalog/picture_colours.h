#pragma once
// Colours of an exported picture: the 6-bit palette widened to 8 bits, and
// which index, if any, can stand for the pixels that no row draws.
#include <array>
#include <cstdint>

#include "palette/dac_colours.h"
#include "catalog/sprite_picture.h"
#include "render/palette.h"

namespace glymr {

inline constexpr std::size_t RGBA_BYTES = 4;

struct Transparency {
    bool needed = false;  // some pixel of the picture is not drawn
    int index = -1;       // the lowest index no drawn pixel uses, -1 when all 256 are used
};

Transparency choose_transparency(const SpritePicture& picture);

// Row `y` of `picture` enlarged `scale` times across into `out`, one byte
// per pixel: the pixel's index where drawn, `undrawn` elsewhere.
void scaled_index_row(const SpritePicture& picture, std::int32_t y, std::int32_t scale, std::uint8_t undrawn,
                      std::uint8_t* out);

// Row `y` of `picture` enlarged `scale` times across into `out`, four bytes
// per pixel: the pixel's colour, opaque, where drawn; 0, 0, 0, 0 elsewhere.
void scaled_rgba_row(const SpritePicture& picture, std::int32_t y, std::int32_t scale, const WideColours& colours,
                     std::uint8_t* out);

}  // namespace glymr
