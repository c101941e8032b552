#pragma once
// Block lettering for the sample sprites: a 5x7 font, enlarged, filled with a
// gradient and outlined.
#include <string_view>

#include "sample_canvas.h"

namespace glymr::samples {

// `text` in capitals, digits and spaces, each font pixel `scale` pixels
// square, shaded from `top` to `bottom` with a one-pixel `outline`. The
// origin is the middle of the text.
SpriteArt lettering(std::string_view text, int scale, Colour top, Colour bottom, Colour outline);

}  // namespace glymr::samples
