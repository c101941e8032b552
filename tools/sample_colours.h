#pragma once
// Colours that several kinds of sample art share.
#include "sample_canvas.h"

namespace glymr::samples {

inline constexpr Colour DISPLAY_GREEN{18, 60, 22};
inline constexpr Colour LASER_RED{63, 16, 10};
inline constexpr Colour FLAME{63, 40, 10};

}  // namespace glymr::samples
