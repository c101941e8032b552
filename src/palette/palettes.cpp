// The colour tables. Apart from the entries the viewer relies on (0 black for
// a cleared screen, 7 the frame, 8 the box, 15 the digits, and each table's
// last entry), every table is made of 16-entry ramps running from a dark to a
// bright shade of one hue, the way palettes of that era grouped their colours
// so that a sprite could shade a surface by stepping through one ramp.
#include "palette/palettes.h"

#include <array>
#include <string>

#include "system/file_name.h"
#include "palette/palette_builder.h"

namespace glymr {
namespace {

// The 16 colours of the colour text modes: components 0, 21, 42 and 63,
// with brown's green halved.
constexpr std::array<Rgb, 16> TEXT_COLOURS = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// Entries 0..15 take the text colours.
constexpr Palette with_text_colours(Palette palette)
{
    for (int index = 0; index < 16; ++index) set_entry(palette, index, TEXT_COLOURS[static_cast<std::size_t>(index)]);
    return palette;
}

// One level of the adapter's colour cube: 24 hues around the wheel from blue
// through magenta, red, yellow, green and cyan back towards blue, each sixth
// of the wheel in four steps between the level's lowest and highest value.
constexpr Palette with_hue_wheel(Palette palette, int first, const std::uint8_t (&level)[5])
{
    const std::uint8_t lo = level[0];
    const std::uint8_t hi = level[4];
    for (int step = 0; step < 4; ++step) {
        const std::uint8_t up = level[step];
        const std::uint8_t down = level[4 - step];
        set_entry(palette, first + step, {up, lo, hi});         // blue to magenta
        set_entry(palette, first + 4 + step, {hi, lo, down});   // magenta to red
        set_entry(palette, first + 8 + step, {hi, up, lo});     // red to yellow
        set_entry(palette, first + 12 + step, {down, hi, lo});  // yellow to green
        set_entry(palette, first + 16 + step, {lo, hi, up});    // green to cyan
        set_entry(palette, first + 20 + step, {lo, down, hi});  // cyan to blue
    }
    return palette;
}

// The adapter's table: the text colours, a 16-step grey ramp, then the hue
// wheel at three intensities (full, 28, 16) each in three saturations, and
// eight blacks at the end.
constexpr Palette vga_default()
{
    Palette palette = with_text_colours(Palette{});
    std::uint8_t grey_index = 16;
    for (std::uint8_t level : {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63}) {
        set_entry(palette, grey_index++, {level, level, level});
    }
    constexpr std::uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  //
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},  //
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    for (int block = 0; block < 9; ++block) palette = with_hue_wheel(palette, 32 + 24 * block, levels[block]);
    return palette;
}

// WC1: a cockpit of plain greys (the grey ramp of entries 0..15), warm skin,
// cool hull steel and gunmetal, engine glow from red heat to yellow-white,
// deep space blues and violets, laser cyan and green, leather and rust, and a
// lavender dusk ramp rising to the pale violet of entry 255.
constexpr Palette wc1()
{
    Palette palette = palette_from_ramps({
        {16, 31, {14, 7, 4}, {63, 52, 42}},
        {32, 47, {5, 6, 9}, {52, 56, 63}},
        {48, 63, {6, 5, 4}, {50, 47, 42}},
        {64, 71, {20, 2, 0}, {63, 34, 4}},
        {71, 79, {63, 34, 4}, {63, 60, 40}},
        {80, 95, {8, 0, 0}, {63, 12, 8}},
        {96, 111, {10, 7, 0}, {63, 56, 18}},
        {112, 127, {5, 7, 2}, {42, 48, 22}},
        {128, 143, {0, 1, 8}, {24, 40, 63}},
        {144, 159, {5, 0, 9}, {48, 28, 63}},
        {160, 175, {0, 8, 10}, {36, 63, 63}},
        {176, 191, {0, 8, 0}, {30, 63, 24}},
        {192, 207, {8, 4, 2}, {48, 32, 18}},
        {208, 223, {12, 4, 1}, {60, 34, 12}},
        {224, 239, {2, 3, 8}, {40, 44, 56}},
        {240, 255, {12, 10, 18}, {58, 53, 63}},
    });
    std::uint8_t index = 0;
    for (std::uint8_t level : {0, 4, 8, 13, 17, 21, 25, 29, 33, 38, 42, 46, 50, 54, 59, 63}) {
        set_entry(palette, index++, {level, level, level});
    }
    return palette;
}

// WC2: the text-mode colours in entries 0..15, then a darker, more saturated
// set: warm greys, skin, blue-grey hulls, an afterburner ramp from red through
// orange to white, crimson, brass, sea greens, cobalt, purple, hot pink, and a
// last ramp from deep purple up to the magenta of entry 255.
constexpr Palette wc2()
{
    return with_text_colours(palette_from_ramps({
        {16, 31, {4, 4, 3}, {60, 60, 56}},
        {32, 47, {12, 6, 3}, {63, 48, 36}},
        {48, 63, {4, 6, 10}, {44, 52, 62}},
        {64, 71, {16, 0, 0}, {63, 32, 0}},
        {71, 79, {63, 32, 0}, {63, 63, 48}},
        {80, 95, {10, 0, 2}, {60, 8, 12}},
        {96, 111, {10, 7, 2}, {60, 50, 20}},
        {112, 127, {0, 6, 4}, {24, 60, 44}},
        {128, 143, {0, 2, 12}, {20, 36, 63}},
        {144, 159, {6, 0, 10}, {44, 18, 60}},
        {160, 175, {12, 0, 8}, {63, 28, 48}},
        {176, 191, {6, 6, 8}, {48, 48, 56}},
        {192, 207, {8, 5, 1}, {52, 40, 16}},
        {208, 223, {0, 8, 10}, {32, 63, 63}},
        {224, 239, {4, 8, 0}, {40, 60, 12}},
        {240, 255, {12, 0, 14}, {63, 20, 60}},
    }));
}

// WC3: film-lit interiors. Entries 1..7 warm up to the orange frame colour,
// 8..15 run from the teal box colour to the blue of the digits; then skin,
// teal, sand, orange, cold steel, moss, deep sea blue, brick, plum, warm grey,
// khaki, flare yellow, blue-white, ochre, and a ramp that falls from pale
// teal to the dark teal of entry 255.
constexpr Palette wc3()
{
    return palette_from_ramps({
        {0, 7, {0, 0, 0}, {59, 27, 19}},
        {8, 15, {1, 28, 21}, {5, 2, 57}},
        {16, 31, {10, 5, 3}, {63, 46, 36}},
        {32, 47, {0, 6, 6}, {30, 63, 56}},
        {48, 63, {10, 8, 4}, {63, 56, 40}},
        {64, 79, {14, 4, 0}, {63, 40, 16}},
        {80, 95, {4, 6, 8}, {50, 56, 60}},
        {96, 111, {2, 6, 2}, {34, 50, 26}},
        {112, 127, {0, 2, 8}, {16, 34, 58}},
        {128, 143, {10, 3, 2}, {56, 24, 16}},
        {144, 159, {8, 2, 8}, {50, 26, 46}},
        {160, 175, {5, 5, 4}, {58, 56, 52}},
        {176, 191, {8, 8, 3}, {52, 50, 30}},
        {192, 207, {12, 8, 0}, {63, 63, 34}},
        {208, 223, {10, 14, 22}, {56, 60, 63}},
        {224, 239, {12, 6, 0}, {56, 38, 10}},
        {240, 255, {40, 60, 56}, {1, 18, 18}},
    });
}

// WC4: a dim, red-lit bridge. Entries 1..7 deepen to the frame's dark red,
// 8..15 pass from the box's red through purple to the blue of the digits;
// then shadowed skin, crimson, bronze, gunmetal, embers, indigo, dark green,
// flesh pink, tan, display cyan, wine, ash, amber, night blue, and a ramp
// that fades from warm grey to the near-black of entry 255.
constexpr Palette wc4()
{
    return palette_from_ramps({
        {0, 7, {0, 0, 0}, {52, 16, 11}},
        {8, 15, {60, 18, 12}, {4, 1, 53}},
        {16, 31, {9, 5, 3}, {60, 44, 34}},
        {32, 47, {8, 0, 0}, {63, 20, 14}},
        {48, 63, {8, 5, 2}, {56, 40, 20}},
        {64, 79, {3, 4, 5}, {44, 46, 50}},
        {80, 95, {12, 2, 0}, {63, 44, 10}},
        {96, 111, {2, 1, 10}, {30, 26, 60}},
        {112, 127, {1, 5, 2}, {26, 46, 30}},
        {128, 143, {12, 6, 6}, {63, 44, 44}},
        {144, 159, {9, 7, 4}, {54, 46, 32}},
        {160, 175, {0, 6, 8}, {24, 56, 63}},
        {176, 191, {6, 0, 3}, {46, 12, 28}},
        {192, 207, {6, 6, 6}, {48, 46, 44}},
        {208, 223, {10, 6, 0}, {63, 48, 12}},
        {224, 239, {0, 0, 6}, {18, 26, 50}},
        {240, 255, {30, 28, 24}, {2, 2, 1}},
    });
}

// ARM: bright, saturated colours for open landscapes. Entries 1..15 are a fire
// ramp from dark red through the red frame and box colours and orange to
// white; then space blue, terrain green, desert, grey, cyan, yellow, purple,
// steel, brown, pink, laser green, deep red, ice, olive, and violet rising to
// the pure magenta of entry 255.
constexpr Palette arm()
{
    return palette_from_ramps({
        {1, 7, {11, 2, 1}, {55, 9, 2}},
        {8, 11, {62, 10, 3}, {62, 30, 8}},
        {11, 15, {62, 30, 8}, {63, 63, 63}},
        {16, 31, {0, 0, 12}, {20, 40, 63}},
        {32, 47, {0, 8, 0}, {24, 56, 8}},
        {48, 63, {12, 8, 2}, {63, 52, 26}},
        {64, 79, {4, 4, 4}, {60, 60, 60}},
        {80, 95, {0, 10, 12}, {24, 63, 63}},
        {96, 111, {12, 12, 0}, {63, 63, 20}},
        {112, 127, {8, 0, 12}, {50, 20, 63}},
        {128, 143, {4, 6, 10}, {44, 50, 60}},
        {144, 159, {8, 4, 1}, {44, 28, 12}},
        {160, 175, {14, 2, 6}, {63, 30, 44}},
        {176, 191, {0, 14, 2}, {30, 63, 30}},
        {192, 207, {10, 0, 0}, {52, 4, 4}},
        {208, 223, {12, 16, 20}, {52, 60, 63}},
        {224, 239, {6, 6, 0}, {40, 42, 14}},
        {240, 255, {16, 0, 16}, {63, 0, 63}},
    });
}

// PRIV1: dusty trading worlds under blue skies. Entries 1..7 brighten to the
// periwinkle frame colour, 8..15 darken from the box's blue to the navy of
// the digits; then skin, dust brown, planet ochre, rust, grey, navy, swamp
// green, teal, brass, cockpit amber, lilac, red, ice blue, a plasma ramp
// building towards magenta, and that magenta held in entries 239..255.
constexpr Palette priv1()
{
    return palette_from_ramps({
        {0, 7, {0, 0, 0}, {32, 32, 60}},
        {8, 15, {26, 26, 60}, {8, 8, 39}},
        {16, 31, {11, 6, 4}, {62, 48, 38}},
        {32, 47, {7, 4, 2}, {50, 36, 22}},
        {48, 63, {12, 8, 2}, {60, 50, 22}},
        {64, 79, {10, 3, 1}, {58, 26, 10}},
        {80, 95, {4, 4, 5}, {58, 58, 60}},
        {96, 111, {0, 0, 8}, {20, 28, 56}},
        {112, 127, {2, 6, 2}, {30, 48, 24}},
        {128, 143, {0, 6, 7}, {22, 56, 54}},
        {144, 159, {10, 8, 2}, {60, 54, 24}},
        {160, 175, {10, 5, 0}, {63, 44, 8}},
        {176, 191, {8, 5, 12}, {48, 40, 60}},
        {192, 207, {10, 0, 0}, {62, 16, 10}},
        {208, 223, {10, 14, 20}, {54, 60, 63}},
        {224, 238, {10, 0, 10}, {60, 18, 56}},
        {239, 255, {63, 20, 60}, {63, 20, 60}},
    });
}

}  // namespace

constinit const Palette WC1 = wc1();
constinit const Palette WC2 = wc2();
constinit const Palette WC3 = wc3();
constinit const Palette WC4 = wc4();
constinit const Palette ARM = arm();
constinit const Palette PRIV1 = priv1();
constinit const Palette VGA_DEFAULT = vga_default();

namespace {

struct NamedPalette {
    std::string_view name;
    const Palette* palette;
};

constexpr std::array<NamedPalette, 7> NAMED_PALETTES{{
    {"WC1", &WC1},
    {"WC2", &WC2},
    {"WC3", &WC3},
    {"WC4", &WC4},
    {"ARM", &ARM},
    {"PRIV1", &PRIV1},
    {"VGA", &VGA_DEFAULT},
}};

}  // namespace

const Palette* palette_named(std::string_view name)
{
    const std::string wanted = upper_case(std::string(name));
    for (const NamedPalette& named : NAMED_PALETTES)
        if (named.name == wanted) return named.palette;
    return nullptr;
}

std::string_view palette_name(const Palette& palette)
{
    for (const NamedPalette& named : NAMED_PALETTES)
        if (named.palette == &palette) return named.name;
    return {};
}

const Palette* palette_for_kind(FormatKind kind)
{
    switch (kind) {
    case KIND_WC1: return &WC1;
    case KIND_WC2: return &WC2;
    case KIND_IFF:
    case KIND_PAK:
    case KIND_SHP: return &PRIV1;
    case KIND_UNKNOWN: break;
    }
    return nullptr;
}

}  // namespace glymr
