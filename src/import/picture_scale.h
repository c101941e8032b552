#pragma once
// A picture of an export made with --scale N, read back at its record's own
// size: each N x N block, which the export drew in one colour, must still be
// one colour, and becomes one pixel.
#include <cstdint>
#include <string>

#include "import/picture_reader.h"

namespace glymr {

// Empty when every block of `picture` is one colour (the same index in an
// indexed picture, the same RGBA in any other; every pixel with alpha below
// `alpha_threshold` counts as the same undrawn one) and `picture` now holds
// one pixel of each; otherwise which block is not, or why the picture is
// no whole number of blocks.
std::string unscale_picture(ReadPicture& picture, std::int32_t scale, std::uint8_t alpha_threshold);

// The block of the --scale `scale` picture that holds its pixel `at`, also
// left of or above the picture.
std::int32_t block_of(std::int32_t at, std::int32_t scale);

}  // namespace glymr
