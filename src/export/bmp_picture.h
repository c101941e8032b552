#pragma once
// Exported sprites as 8-bit BMP files of their own size: no transparency,
// so the undrawn pixels take a chosen background index.
#include <cstdint>
#include <string>

#include "catalog/sprite_picture.h"
#include "render/palette.h"

namespace glymr {

// The whole file: headers, the 256 colours widened to 8 bits, then the rows
// bottom-up, each padded to a multiple of 4 bytes.
std::string encode_bmp_picture(const SpritePicture& picture, const WideColours& palette, std::int32_t scale,
                               std::uint8_t background);

}  // namespace glymr
