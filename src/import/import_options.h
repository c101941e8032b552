#pragma once
// The importer's command line: the data file, the folder of its pictures,
// where the result goes, and how colours and transparency are read.
#include <string>
#include <string_view>
#include <vector>

#include "import/transparency_rule.h"
#include "system/command_line.h"

namespace glymr {

struct ImportOptions {
    std::vector<std::string> files;  // every data file named, each imported in turn as `file`
    std::string file;      // the data file
    std::string folder;    // empty: the folder glymr-export makes for the file
    std::string sheet;     // the pictures from a sheet (NAME_sheet.png) instead
    std::string gif;       // or from an animation (NAME.gif)
    std::string out;       // the new file; empty with --in-place
    bool in_place = false;
    std::string palette;   // empty: the one the manifest names
    bool nearest = false;
    TransparencyRule transparency;
    bool force = false;
    bool any_name = false;  // NEWFILE may have a name that makes it read as another kind
    bool dry_run = false;
    bool quiet = false;
    bool verbose = false;  // every row refused, not one line per kind of problem
    bool help = false;
    bool version = false;
};

inline constexpr std::string_view IMPORT_PROGRAM = "glymr-import";

// Every option, in the order the usage text gives them.
inline constexpr CommandLineOption IMPORT_OPTIONS[] = {
    {"--out", "NEWFILE", "write the result to NEWFILE"},
    {"--in-place", "", "replace DATAFILE, keeping the old one as DATAFILE.bak (then .bak.2, ...)"},
    {"--palette", "NAME",
     "WC1, WC2, WC3, WC4, ARM, PRIV1, VGA or a palette file\n"
     "(default: the palette the manifest names)"},
    {"--sheet", "PNG",
     "take the pictures from the cells of PNG, a sheet\n"
     "glymr-export --sheet wrote, and the list beside it"},
    {"--gif", "GIF",
     "take them from the frames of GIF, an animation\n"
     "glymr-export --gif wrote, and the list beside it"},
    {"--nearest", "", "match colours not in the palette to the nearest one"},
    {"--transparent", "COLOUR",
     "COLOUR (#RRGGBB, or index:N) is undrawn in changed\n"
     "pictures saved with no transparency of their own"},
    {"--alpha-threshold", "N", "alpha below N (1..255, default 128) is undrawn"},
    {"--force", "", "replace NEWFILE when it exists (a backup never)"},
    {"--any-name", "",
     "write NEWFILE even when its name makes it read as\n"
     "another kind (verified as named like DATAFILE)"},
    {"--dry-run", "", "say what would change and write nothing"},
    {"--quiet", "", "say nothing but errors"},
    {"--verbose", "", "name every row refused, not one line per problem"},
    HELP_OPTION_ROW,
    VERSION_OPTION_ROW,
};

inline constexpr CommandLine IMPORT_COMMAND_LINE{
    .head =
        "Usage: glymr-import DATAFILE [FOLDER] (--out NEWFILE | --in-place) [options]\n"
        "       glymr-import DATAFILE... (--in-place | --dry-run) [options]\n"
        "Puts the pictures of FOLDER (default: the folder glymr-export makes for\n"
        "DATAFILE), as its manifest.json lists them, back into the data file; with\n"
        "--sheet or --gif, the frames of a sheet or an animation beside it.\n"
        "Several data files each take the folder glymr-export makes for them;\n"
        "a second argument that is no regular file is the FOLDER of the first.\n"
        "\n",
    .options = IMPORT_OPTIONS,
    .help_column = 19,
};

// Fills `options` from the arguments after the program's name. Empty when
// they make sense; otherwise what is wrong with them.
std::string parse_import_args(const std::vector<std::string>& args, ImportOptions& options);

}  // namespace glymr
