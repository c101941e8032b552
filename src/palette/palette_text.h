#pragma once
// The two text palette formats: JASC-PAL and GIMP's .gpl, colours as three
// 8-bit components a line.
#include <string>
#include <string_view>

#include "render/palette.h"

namespace glymr {

// Whether `text` begins as a palette of that kind does.
bool looks_like_jasc_palette(std::string_view text);
bool looks_like_gimp_palette(std::string_view text);

// Fill `colours` from the listed entries on; those not listed are left as
// they are. Empty, or what is wrong (with its line number).
std::string parse_jasc_palette(std::string_view text, WideColours& colours);
std::string parse_gimp_palette(std::string_view text, WideColours& colours);

}  // namespace glymr
