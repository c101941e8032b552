#pragma once
// The palette of an indexed PNG, read from the file's first bytes: only the
// chunks before its pixels are looked at.
#include <cstdint>
#include <span>
#include <string>

#include "render/palette.h"

namespace glymr {

bool looks_like_png(std::span<const std::uint8_t> bytes);

// Fills `colours` from the PNG's palette, entries it does not list left as
// they are. `cut`: `bytes` are only the start of a larger file. Empty, or
// what is wrong.
std::string read_png_palette(std::span<const std::uint8_t> bytes, bool cut, WideColours& colours);

}  // namespace glymr
