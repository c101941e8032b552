#pragma once
// Palettes the user names on the command line: a palette file of one of the
// usual kinds (JASC-PAL, GIMP, Adobe colour table, raw 768 bytes, the
// palette of an indexed PNG), or 768 raw bytes at an offset inside any file,
// where the games keep their own.
#include <cstddef>
#include <string>
#include <string_view>

#include "system/file_system.h"
#include "render/palette.h"

namespace glymr {

// A palette file is read whole up to this size; an indexed PNG may be
// larger, as long as its palette lies within this much of its start.
inline constexpr std::size_t MAX_PALETTE_FILE_BYTES = 256 * 1024;

// A palette chosen by the user, built in or from a file.
struct PaletteChoice {
    // What it is shown as: the built-in name, or the file's name without
    // its folder (with @OFFSET when one was given), "file WC2" for a file
    // whose name is a built-in one's.
    std::string name;
    // What the screen shows: every component narrowed to the nearest of the
    // 64 intensities whose widening is nearest to the file's.
    Palette palette{};
    // The 8-bit colours exactly as the file gave them (a 6-bit file's
    // widened), for pictures whose colours must match the file's.
    WideColours colours{};
};

PaletteChoice built_in_palette(std::string_view name, const Palette& palette);

// Reads the palette `argument` names: FILE, or FILE@OFFSET (decimal, or hex
// after 0x) for 768 raw bytes at OFFSET inside FILE; a FILE whose own name
// holds such an @ is taken whole when it exists, and an existing FILE
// followed by @ and no offset is refused as such. Entries a file does not
// list stay black. Empty when `chosen` is filled; otherwise what is wrong,
// beginning with the file's name.
std::string read_palette_file(const std::string& argument, FileSystem& fs, PaletteChoice& chosen);

// The palette a command line names: a built-in name (any letter case), else
// a palette file as above. Empty when `chosen` is filled; otherwise what is
// wrong.
std::string choose_palette(const std::string& text, FileSystem& fs, PaletteChoice& chosen);

}  // namespace glymr
