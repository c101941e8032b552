#pragma once
// The importer's command line: the data file, the folder of its pictures,
// where the result goes, and how colours are matched.
#include <string>
#include <string_view>
#include <vector>

namespace glymr {

struct ImportOptions {
    std::string file;      // the data file
    std::string folder;    // empty: the folder glymr-export makes for the file
    std::string out;       // the new file; empty with --in-place
    bool in_place = false;
    std::string palette;   // empty: the one the manifest names
    bool nearest = false;
    bool force = false;
    bool dry_run = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

inline constexpr std::string_view IMPORT_PROGRAM = "glymr-import";

inline constexpr std::string_view IMPORT_USAGE =
    "Usage: glymr-import DATAFILE [FOLDER] (--out NEWFILE | --in-place) [options]\n"
    "Puts the pictures of FOLDER (default: the folder glymr-export makes for\n"
    "DATAFILE), as its manifest.json lists them, back into the data file.\n"
    "\n"
    "  --out NEWFILE    write the result to NEWFILE\n"
    "  --in-place       replace DATAFILE, keeping the old one as DATAFILE.bak\n"
    "  --palette NAME   WC1, WC2, WC3, WC4, ARM, PRIV1, VGA or a palette file\n"
    "                   (default: the palette the manifest names)\n"
    "  --nearest        match colours not in the palette to the nearest one\n"
    "  --force          replace NEWFILE or DATAFILE.bak when it exists\n"
    "  --dry-run        say what would change and write nothing\n"
    "  --quiet          say nothing but errors\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

// Fills `options` from the arguments after the program's name. Empty when
// they make sense; otherwise what is wrong with them.
std::string parse_import_args(const std::vector<std::string>& args, ImportOptions& options);

}  // namespace glymr
