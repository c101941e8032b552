#pragma once
// The six built-in colour tables, each named after the game whose pictures it
// colours, and the colours the graphics mode starts with.
#include <string_view>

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

// The names a command line gives the tables by, in the key help's order,
// VGA last for the mode's default colours.
inline constexpr std::string_view BUILT_IN_PALETTE_NAMES = "WC1, WC2, WC3, WC4, ARM, PRIV1 or VGA";

// The table of that name (WC1, WC2, WC3, WC4, ARM, PRIV1 or VGA, in any
// letter case), or nullptr.
const Palette* palette_named(std::string_view name);

// The name of a built-in table (the palette_named of it), or empty for any
// other table.
std::string_view palette_name(const Palette& palette);

}  // namespace glymr
