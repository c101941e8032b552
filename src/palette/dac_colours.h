#pragma once
// What the VGA DAC did to a picture: each pixel's palette index looked up in
// a 256-entry table of 6-bit components. Here the table is widened to 8-bit
// components for a true-colour screen.
#include <array>
#include <cstdint>
#include <string_view>

#include "render/palette.h"
#include "render/screen.h"

namespace glymr {

// One colour packed as 0xAARRGGBB with full alpha: the byte layout of
// SDL_PIXELFORMAT_ARGB8888 read as a native 32-bit word.
using PackedColour = std::uint32_t;
using DacColours = std::array<PackedColour, 256>;

constexpr PackedColour pack_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return PackedColour{0xFF000000u} | PackedColour{red} << 16 | PackedColour{green} << 8 | PackedColour{blue};
}

DacColours dac_colours(const Palette& palette);

// The 320x200 picture row by row from the top-left: palette indices, and
// the same picture as the screen shows it.
using VisiblePicture = std::array<std::uint8_t, SCREEN_PIXELS>;
using PackedPicture = std::array<PackedColour, SCREEN_PIXELS>;

// The ways of converting, each giving the same picture, narrowest first:
// `plain`, a lookup for each pixel, on every processor; `wasm_simd128`, the
// same lookups 16 pixels a step, in the web page's module, which is built
// for WebAssembly's 128-bit lanes; `avx512_vbmi`, 64 pixels a step, where
// the processor permutes bytes across 64 lanes (AVX-512 VBMI).
enum class ConversionPath { plain, wasm_simd128, avx512_vbmi };

inline constexpr std::array<ConversionPath, 3> CONVERSION_PATHS{ConversionPath::plain, ConversionPath::wasm_simd128,
                                                                ConversionPath::avx512_vbmi};

std::string_view path_name(ConversionPath path);
bool processor_runs(ConversionPath path);

// The widest path this processor runs, asked once.
ConversionPath fastest_conversion_path();

// `path` must be one the processor runs.
void convert_picture(const VisiblePicture& picture, const DacColours& colours, PackedPicture& out,
                     ConversionPath path = fastest_conversion_path());

// The first 64000 bytes of the screen storage; the rest is never shown.
void copy_visible_picture(const ScreenBuffer& screen, VisiblePicture& picture);

}  // namespace glymr
