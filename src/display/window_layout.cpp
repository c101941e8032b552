/*
 * Pure integer arithmetic for the window's first size, the 4:3 area and the enlargement factor.
 */
#include "display/window_layout.h"

#include <algorithm>

#include "render/screen.h"

namespace glymr {

PixelSize first_window_size(PixelSize usable)
{
    const int factor = std::max(1, std::min(usable.width / SHOWN_WIDTH, usable.height / SHOWN_HEIGHT));
    return {SHOWN_WIDTH * factor, SHOWN_HEIGHT * factor};
}

// Compares the ratios by cross-multiplying, in long long against overflow. For 1920x1080, 460800 >
// 345600, so the width becomes 345600 / 240 = 1440 and x is 240.
PixelRect letterbox(PixelSize output)
{
    const long long wide = static_cast<long long>(output.width) * SHOWN_HEIGHT;
    const long long tall = static_cast<long long>(output.height) * SHOWN_WIDTH;
    int width = output.width;
    int height = output.height;
    if (wide > tall) {
        width = static_cast<int>(tall / SHOWN_HEIGHT);
    } else {
        height = static_cast<int>(wide / SHOWN_WIDTH);
    }
    return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

int sharp_scale_factor(PixelRect shown)
{
    return std::max(1, std::min(shown.width / SCREEN_WIDTH, shown.height / SCREEN_HEIGHT));
}

}  // namespace glymr
