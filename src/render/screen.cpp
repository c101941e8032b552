/*
 * Blanks the shown picture in a single fill.
 */
#include "render/screen.h"

#include <algorithm>

namespace glymr {

void clear_screen(ScreenBuffer& screen)
{
    // Stops short of bytes.size(): the last 1536 bytes keep their values.
    std::fill_n(screen.bytes.begin(), SCREEN_PIXELS, std::uint8_t{0});
}

}  // namespace glymr
