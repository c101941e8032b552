#pragma once
// What each key code does to the viewer's state.
#include <cstdint>

#include "app/viewer_world.h"

namespace glymr {

// Acts on one key code; codes without a command do nothing.
void apply_key(std::uint8_t code, const Viewer& viewer);

}  // namespace glymr
