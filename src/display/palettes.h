#pragma once
// The six built-in colour tables, each named after the game whose pictures it
// colours, and the colours the graphics mode starts with.
#include "data/format.h"
#include "render/palette.h"

namespace glymr {

extern const Palette WC1;
extern const Palette WC2;
extern const Palette WC3;
extern const Palette WC4;
extern const Palette ARM;
extern const Palette PRIV1;

// What the screen shows before any built-in table is made current: the VGA
// adapter's own table for the 256-colour mode.
extern const Palette VGA_DEFAULT;

// The table a kind of file is shown in from the start, or nullptr for an
// unrecognised file, which keeps the mode's default colours.
const Palette* palette_for_kind(FormatKind kind);

}  // namespace glymr
