// Every companion program's usage text, as its table builds it, word for word
// what the program prints: the table moves no space or line.
#include <gtest/gtest.h>

#include "export/export_options.h"
#include "import/import_options.h"
#include "sample_command.h"

namespace glymr {
namespace {

// Adjacent literals join into one string, so each line needs its own newline, the last one
// included. Descriptions begin after 19 characters: two spaces, the option with its argument, then
// filling, as in 2 + 14 + 3 for --palette NAME. Further lines of a description are indented by the
// same 19. --palette has two rows, one for each kind of argument, and -j is named only inside the
// text of --jobs. Defaults and ranges are typed out here, so a new wording in the table has to be
// repeated in this constant.
constexpr std::string_view EXPORT_USAGE =
    "Usage: glymr-export FILE... [options]\n"
    "Writes every sprite of each data file as a picture of its own, with a manifest.\n"
    "\n"
    "  --palette NAME   colours: WC1, WC2, WC3, WC4, ARM, PRIV1 or VGA\n"
    "  --palette FILE   or a palette file: JASC-PAL, GIMP, .act, raw 768 bytes or an\n"
    "                   indexed PNG; FILE@OFFSET takes 768 bytes inside any file\n"
    "                   (default: the palette of the file's kind)\n"
    "  --format FORMAT  png (default; undrawn pixels transparent) or bmp\n"
    "  --background N   palette index 0..255 of undrawn pixels in BMP pictures\n"
    "                   (default 0) and on the sheet (default transparent)\n"
    "  --scale N        enlarge every pixel N times, 1..16 (default 1)\n"
    "  --out DIR        folder for the pictures (default: one named after the file;\n"
    "                   with several files, DIR receives one such folder per file)\n"
    "  --scan           also export sprite records that the directory misses\n"
    "  --max-pixels N   at most N pixels of pictures per file (default 268435456)\n"
    "  --aligned        every picture the same size, the origin at the same place\n"
    "  --sheet          also write NAME_sheet.png and NAME_sheet.json: every picture\n"
    "                   in cells of one size, aligned on the origin, numbered\n"
    "  --checkerboard   on the sheet, undrawn pixels on a checkerboard (to look at)\n"
    "  --gif [RANGES]   also write NAME.gif and NAME.json: the pictures of directory\n"
    "                   entries RANGES (such as 0-7,12; default every picture) as\n"
    "                   the frames of a looping animation, aligned on the origin\n"
    "  --delay MS       each frame shows MS milliseconds (default 100)\n"
    "  --force          replace an earlier export: its pictures and manifests\n"
    "                   are overwritten, and the pictures its manifest listed\n"
    "                   that are not written again are removed\n"
    "  --recursive      FILE may be a folder: every file under it that holds\n"
    "                   sprites is exported, into --out (default: the current\n"
    "                   folder) as the folders under FILE are laid out; links\n"
    "                   and anything but folders and regular files passed over\n"
    "  --jobs N         export N files at once, -j N for short (default: one\n"
    "                   per core)\n"
    "  --quiet          only errors: no progress bar, summary lines or warnings\n"
    "  --verbose        name every sprite left out, not one line per reason\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

// Two tags are too long for the column of 19 characters: --transparent COLOUR ends at 22 and
// --alpha-threshold N at 21. Their descriptions start two spaces after the tag, at 24 and 23,
// while the lines that follow return to 19. The line of --in-place is 91 characters long and stays
// in one piece, so the expected text must not be wrapped to match its neighbours. The second usage
// line is indented by 7, the length of the first one's opening word, colon and space.
constexpr std::string_view IMPORT_USAGE =
    "Usage: glymr-import DATAFILE [FOLDER] (--out NEWFILE | --in-place) [options]\n"
    "       glymr-import DATAFILE... (--in-place | --dry-run) [options]\n"
    "Puts the pictures of FOLDER (default: the folder glymr-export makes for\n"
    "DATAFILE), as its manifest.json lists them, back into the data file; with\n"
    "--sheet or --gif, the frames of a sheet or an animation beside it.\n"
    "Several data files each take the folder glymr-export makes for them;\n"
    "a second argument that is no regular file is the FOLDER of the first.\n"
    "\n"
    "  --out NEWFILE    write the result to NEWFILE\n"
    "  --in-place       replace DATAFILE, keeping the old one as DATAFILE.bak (then .bak.2, ...)\n"
    "  --palette NAME   WC1, WC2, WC3, WC4, ARM, PRIV1, VGA or a palette file\n"
    "                   (default: the palette the manifest names)\n"
    "  --sheet PNG      take the pictures from the cells of PNG, a sheet\n"
    "                   glymr-export --sheet wrote, and the list beside it\n"
    "  --gif GIF        take them from the frames of GIF, an animation\n"
    "                   glymr-export --gif wrote, and the list beside it\n"
    "  --nearest        match colours not in the palette to the nearest one\n"
    "  --transparent COLOUR  COLOUR (#RRGGBB, or index:N) is undrawn in changed\n"
    "                   pictures saved with no transparency of their own\n"
    "  --alpha-threshold N  alpha below N (1..255, default 128) is undrawn\n"
    "  --force          replace NEWFILE when it exists (a backup never)\n"
    "  --any-name       write NEWFILE even when its name makes it read as\n"
    "                   another kind (verified as named like DATAFILE)\n"
    "  --dry-run        say what would change and write nothing\n"
    "  --quiet          say nothing but errors\n"
    "  --verbose        name every row refused, not one line per problem\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

// The column is narrower here, 14 characters instead of 19: two spaces, the 9 of --version or
// --out DIR, and three more. The width therefore differs between programs. The usage line names
// the four options itself instead of ending in [options].
constexpr std::string_view SAMPLES_USAGE =
    "Usage: glymr-samples [--out DIR] [--force] [--help] [--version]\n"
    "Writes the sample data files, one of every kind the viewer recognises:\n"
    "FIGHTER.WC1, CAPSHIP.WC2, COCKPIT.WC1, SHIPS.PAK, SPRITES.SHP and CHUNKS.IFF.\n"
    "\n"
    "  --out DIR   folder to write them into, made if missing (default: the\n"
    "              current folder)\n"
    "  --force     replace sample files that exist already\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

// text only views its characters, which is sound because the constants above live as long as the
// program.
struct UsageCase {
    std::string program;
    CommandLine command_line;
    std::string_view text;
};

// GoogleTest finds this function through the namespace of UsageCase, so the two must stay
// together. It makes a failure name the program; without it the parameter would be shown as raw
// bytes.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.program; }

class UsageTexts : public ::testing::TestWithParam<UsageCase> {};

// Compares the whole text at once, so one space too many in the table fails the program's case.
TEST_P(UsageTexts, AreWhatTheProgramsHaveAlwaysPrinted)
{
    EXPECT_EQ(usage_text(GetParam().command_line), GetParam().text);
}

// The program's name becomes the end of the test's name, where GoogleTest accepts only letters,
// digits and underscores. That is why the cases say export and not glymr-export, whose hyphen
// would be rejected. The names must also differ from each other. A further program needs its
// expected text above and one more UsageCase here.
INSTANTIATE_TEST_SUITE_P(Programs, UsageTexts,
                         ::testing::Values(UsageCase{"export", EXPORT_COMMAND_LINE, EXPORT_USAGE},
                                           UsageCase{"import", IMPORT_COMMAND_LINE, IMPORT_USAGE},
                                           UsageCase{"samples", samples::SAMPLES_COMMAND_LINE, SAMPLES_USAGE}),
                         [](const auto& info) { return info.param.program; });

}  // namespace
}  // namespace glymr
