#pragma once
// The exporter's command line: the data files, then or between them the
// options that say how their sprites are written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/animation_frames.h"
#include "catalog/index_ranges.h"
#include "catalog/picture_budget.h"
#include "catalog/picture_names.h"
#include "system/command_line.h"
#include "system/safe_output.h"

namespace glymr {

inline constexpr std::int32_t MAX_SCALE = 16;

inline constexpr std::string_view EXPORT_PROGRAM = "glymr-export";

struct ExportOptions {
    std::vector<std::string> files;
    std::string palette;  // a built-in name or a palette file; empty: the one the file's kind selects
    PictureFormat format = PictureFormat::png;
    std::optional<std::uint8_t> background;  // the index of undrawn pixels in a BMP (0) and on the sheet
    std::int32_t scale = 1;
    std::int64_t max_pixels = DEFAULT_MAX_PIXELS;
    std::string out;  // empty: a folder named after each file
    bool force = false;
    bool recursive = false;  // the operands are folders, and every file under them that holds sprites is exported
    std::int64_t jobs = 0;   // files exported at once; 0: one per core
    bool quiet = false;
    bool verbose = false;
    bool scan = false;
    bool sheet = false;
    bool checkerboard = false;  // the sheet's undrawn pixels on a checkerboard, to look at
    bool aligned = false;
    bool gif = false;
    std::vector<IndexRange> gif_ranges;  // the directory entries of the animation; empty: every picture
    // Milliseconds a frame shows, in whole hundredths of a second; empty: DEFAULT_DELAY.
    std::optional<std::int32_t> delay;
    bool help = false;
    bool version = false;
};

// Every option, in the order the usage text gives them; --palette stands on
// two lines, one for a built-in name and one for a palette file.
inline constexpr CommandLineOption EXPORT_OPTIONS[] = {
    {"--palette", "NAME", "colours: WC1, WC2, WC3, WC4, ARM, PRIV1 or VGA"},
    {"--palette", "FILE",
     "or a palette file: JASC-PAL, GIMP, .act, raw 768 bytes or an\n"
     "indexed PNG; FILE@OFFSET takes 768 bytes inside any file\n"
     "(default: the palette of the file's kind)"},
    {"--format", "FORMAT", "png (default; undrawn pixels transparent) or bmp"},
    {"--background", "N",
     "palette index 0..255 of undrawn pixels in BMP pictures\n"
     "(default 0) and on the sheet (default transparent)"},
    {"--scale", "N", "enlarge every pixel N times, 1..16 (default 1)"},
    {"--out", "DIR",
     "folder for the pictures (default: one named after the file;\n"
     "with several files, DIR receives one such folder per file)"},
    {"--scan", "", "also export sprite records that the directory misses"},
    {"--max-pixels", "N", "at most N pixels of pictures per file (default 268435456)"},
    {"--aligned", "", "every picture the same size, the origin at the same place"},
    {"--sheet", "",
     "also write NAME_sheet.png and NAME_sheet.json: every picture\n"
     "in cells of one size, aligned on the origin, numbered"},
    {"--checkerboard", "", "on the sheet, undrawn pixels on a checkerboard (to look at)"},
    {"--gif", "RANGES",
     "also write NAME.gif and NAME.json: the pictures of directory\n"
     "entries RANGES (such as 0-7,12; default every picture) as\n"
     "the frames of a looping animation, aligned on the origin",
     "", looks_like_index_ranges},
    {"--delay", "MS", "each frame shows MS milliseconds (default 100)"},
    {"--force", "",
     "replace an earlier export: its pictures and manifests\n"
     "are overwritten, and the pictures its manifest listed\n"
     "that are not written again are removed"},
    {"--recursive", "",
     "FILE may be a folder: every file under it that holds\n"
     "sprites is exported, into --out (default: the current\n"
     "folder) as the folders under FILE are laid out; links\n"
     "and anything but folders and regular files passed over"},
    {"--jobs", "N", "export N files at once, -j N for short (default: one\nper core)", "-j"},
    {"--quiet", "", "only errors: no progress bar, summary lines or warnings"},
    {"--verbose", "", "name every sprite left out, not one line per reason"},
    HELP_OPTION_ROW,
    VERSION_OPTION_ROW,
};

inline constexpr CommandLine EXPORT_COMMAND_LINE{
    .head =
        "Usage: glymr-export FILE... [options]\n"
        "Writes every sprite of each data file as a picture of its own, with a manifest.\n"
        "\n",
    .options = EXPORT_OPTIONS,
    .help_column = 19,
};

// The most files exported at once, whatever -j asks: each holds its file.
inline constexpr std::int64_t MAX_JOBS = 256;

// Whether the folder of the pictures may be a symbolic link: only the one
// --out names for a single file, which the user chose. Into a folder the
// exporter names itself nothing is written while a link stands there.
FolderLink output_folder_link(const ExportOptions& options);

// Fills `options` from the arguments after the program's name. Empty when
// they make sense; otherwise what is wrong with them.
std::string parse_export_args(const std::vector<std::string>& args, ExportOptions& options);

}  // namespace glymr
