/*
 * Pins the built-in 6-bit palettes by sampling entries and by checking patterns that run through a
 * table. The tests read entries through one helper that returns a colour as a comparable value, so
 * a failure shows red, green and blue together. Two tests walk the list of tables, one for the
 * range of the components and one to compare the tables in pairs.
 */
#include "palette/palettes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glymr {
namespace {

// Holds ints rather than bytes so that a failure prints numbers, where a stream would print bytes
// as characters.
struct Colour {
    int red;
    int green;
    int blue;
    bool operator==(const Colour&) const = default;
};

// Three bytes make an entry, so index 255 begins at byte 765. The index must lie in 0..255, as
// nothing here checks it.
Colour entry(const Palette& palette, int index)
{
    const auto at = static_cast<std::size_t>(index) * 3;
    return {palette[at], palette[at + 1], palette[at + 2]};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Colour.
void PrintTo(const Colour& c, std::ostream* os) { *os << "(" << c.red << ", " << c.green << ", " << c.blue << ")"; }

struct NamedPalette {
    const char* name;
    const Palette* palette;
};

// A table left out of this list escapes the range check and the comparison in pairs. The list
// stores addresses and reads no colours while it is being built.
const std::vector<NamedPalette> ALL_TABLES = {
    {"WC1", &WC1},
    {"WC2", &WC2},
    {"WC3", &WC3},
    {"WC4", &WC4},
    {"ARM", &ARM},
    {"PRIV1", &PRIV1},
    {"VGA_DEFAULT", &VGA_DEFAULT},
};

struct FixedEntry {
    const char* name;
    const Palette* palette;
    int index;
    Colour colour;
};

TEST(Palettes, EntriesTheViewerReliesOnHaveTheirFixedColours)
{
    const std::vector<FixedEntry> fixed = {
        {"WC1", &WC1, 0, {0, 0, 0}},          {"WC1", &WC1, 7, {29, 29, 29}},     {"WC1", &WC1, 8, {33, 33, 33}},
        {"WC1", &WC1, 15, {63, 63, 63}},      {"WC1", &WC1, 255, {58, 53, 63}},   {"WC2", &WC2, 0, {0, 0, 0}},
        {"WC2", &WC2, 7, {42, 42, 42}},       {"WC2", &WC2, 8, {21, 21, 21}},     {"WC2", &WC2, 15, {63, 63, 63}},
        {"WC2", &WC2, 255, {63, 20, 60}},     {"WC3", &WC3, 0, {0, 0, 0}},        {"WC3", &WC3, 7, {59, 27, 19}},
        {"WC3", &WC3, 8, {1, 28, 21}},        {"WC3", &WC3, 15, {5, 2, 57}},      {"WC3", &WC3, 255, {1, 18, 18}},
        {"WC4", &WC4, 0, {0, 0, 0}},          {"WC4", &WC4, 7, {52, 16, 11}},     {"WC4", &WC4, 8, {60, 18, 12}},
        {"WC4", &WC4, 15, {4, 1, 53}},        {"WC4", &WC4, 255, {2, 2, 1}},      {"ARM", &ARM, 0, {0, 0, 0}},
        {"ARM", &ARM, 7, {55, 9, 2}},         {"ARM", &ARM, 8, {62, 10, 3}},      {"ARM", &ARM, 15, {63, 63, 63}},
        {"ARM", &ARM, 255, {63, 0, 63}},      {"ARM", &ARM, 1, {11, 2, 1}},       {"PRIV1", &PRIV1, 0, {0, 0, 0}},
        {"PRIV1", &PRIV1, 7, {32, 32, 60}},   {"PRIV1", &PRIV1, 8, {26, 26, 60}}, {"PRIV1", &PRIV1, 15, {8, 8, 39}},
        {"PRIV1", &PRIV1, 255, {63, 20, 60}},
    };
    for (const FixedEntry& f : fixed) {
        EXPECT_EQ(entry(*f.palette, f.index), f.colour) << f.name << " entry " << f.index;
    }
}

TEST(Palettes, EveryComponentFitsTheDac)
{
    for (const NamedPalette& table : ALL_TABLES) {
        for (std::size_t at = 0; at < table.palette->size(); ++at) {
            EXPECT_LE((*table.palette)[at], 63) << table.name << " byte " << at;
        }
    }
}

TEST(Palettes, Wc1StartsWithItsGreyRamp)
{
    // The steps are 4 or 5, so the levels are listed instead of computed.
    const int levels[16] = {0, 4, 8, 13, 17, 21, 25, 29, 33, 38, 42, 46, 50, 54, 59, 63};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(entry(WC1, i), (Colour{levels[i], levels[i], levels[i]})) << i;
}

// The text colours open both WC2 and the adapter's own table.
TEST(Palettes, Wc2AndTheDefaultStartWithTheTextColours)
{
    // Bits 0, 1 and 2 of the index switch on blue, green and red at 42, and bit 3 adds 21 to all
    // three: entry 9 is {21, 21, 63}. Entry 6 breaks the pattern with its green halved, which
    // gives brown instead of dark yellow.
    const Colour text[16] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entry(WC2, i), text[i]) << "WC2 " << i;
        EXPECT_EQ(entry(VGA_DEFAULT, i), text[i]) << "VGA_DEFAULT " << i;
    }
}

TEST(Palettes, ArmRampRisesFromDarkRedThroughOrangeToWhite)
{
    bool orange_seen = false;
    // Starts at 2 because each entry is compared with the one before it, and the ramp begins at
    // entry 1. Equal neighbours pass. The dark red and white ends are pinned by the test of fixed
    // entries.
    for (int i = 2; i <= 15; ++i) {
        const Colour before = entry(ARM, i - 1);
        const Colour here = entry(ARM, i);
        EXPECT_GE(here.red, before.red) << i;
        EXPECT_GE(here.green, before.green) << i;
        EXPECT_GE(here.blue, before.blue) << i;
        orange_seen = orange_seen || here == Colour{62, 30, 8};
    }
    EXPECT_TRUE(orange_seen);
}

TEST(Palettes, Priv1EndsWithSeventeenCopiesOfMagenta)
{
    for (int i = 239; i <= 255; ++i) EXPECT_EQ(entry(PRIV1, i), (Colour{63, 20, 60})) << i;
    // Without this check a longer run of the colour would pass as well.
    EXPECT_NE(entry(PRIV1, 238), (Colour{63, 20, 60}));
}

TEST(Palettes, DefaultFollowsTheAdaptersLayout)
{
    // From 32 on the table has three blocks of 72 entries, starting at 32, 104 and 176, each
    // darker than the last. A block is three rings of 24 hues, each paler than the one before. Red
    // stands 8 places into a ring, hence entries 40 and 112. The blocks end at 248, and black
    // fills the rest.
    const std::vector<std::pair<int, Colour>> expected = {
        {16, {0, 0, 0}},     {17, {5, 5, 5}},     {24, {28, 28, 28}}, {31, {63, 63, 63}},  // grey ramp
        {32, {0, 0, 63}},    {36, {63, 0, 63}},   {40, {63, 0, 0}},   {44, {63, 63, 0}},   // full strength
        {48, {0, 63, 0}},    {52, {0, 63, 63}},   {55, {0, 16, 63}},  {56, {31, 31, 63}},  //
        {80, {45, 45, 63}},  {103, {45, 49, 63}}, {104, {0, 0, 28}},  {112, {28, 0, 0}},   // paler, then darker
        {152, {20, 20, 28}}, {176, {0, 0, 16}},   {200, {8, 8, 16}},  {247, {11, 12, 16}},
        {248, {0, 0, 0}},    {255, {0, 0, 0}},
    };
    for (const auto& [index, colour] : expected) EXPECT_EQ(entry(VGA_DEFAULT, index), colour) << index;
}

// Each table must look like itself: no two built-in tables may be the same
// colours under different names.
TEST(Palettes, TablesDifferFromEachOther)
{
    for (std::size_t a = 0; a < ALL_TABLES.size(); ++a) {
        // Starting after `a` visits each pair once and never compares a table with itself.
        for (std::size_t b = a + 1; b < ALL_TABLES.size(); ++b) {
            int same = 0;
            // Leaves out the first 16 entries, where WC2 and VGA_DEFAULT agree by design, and
            // those from 239 on, where PRIV1 repeats one colour. Of the 223 left, up to 15 may
            // coincide.
            for (int i = 16; i < 239; ++i) same += entry(*ALL_TABLES[a].palette, i) == entry(*ALL_TABLES[b].palette, i);
            EXPECT_LT(same, 16) << ALL_TABLES[a].name << " and " << ALL_TABLES[b].name;
        }
    }
}

}  // namespace
}  // namespace glymr
