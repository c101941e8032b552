#pragma once
// What each key code does to the viewer's state.
#include <cstdint>

#include "app/viewer_world.h"

namespace glymr {

// Acts on one key code; codes without a command do nothing.
void apply_key(std::uint8_t code, const Viewer& viewer);

// Puts the cursor on directory entry `index` (0 with an empty directory),
// the directory position there too, as , and . do.
void go_to_entry(std::int32_t index, const Viewer& viewer);

}  // namespace glymr
