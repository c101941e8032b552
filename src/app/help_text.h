/*
 * Holds the fixed texts of the start-up as compile-time string views, with the default and the
 * length limit of the snapshot base. prepare_viewing says them in a set order: COMMAND_LINE_HELP
 * alone, or BANNER followed by USAGE when no argument came, or BANNER and, once the file is
 * loaded, KEY_HELP and TIPS. The texts are said exactly as they stand, so line ends and blank
 * lines between them must be part of the strings.
 */
#pragma once
// The fixed texts of the start-up: banner, usage, key help and tips.
#include <string_view>

namespace glymr {

// Said before the arguments are checked, so it also stands above USAGE and above a failed load.
inline constexpr std::string_view BANNER =
    "Welcome to Glymmer v4 (32bit)               23-Aug-1999\n"
    "Displays most WC1, WC2, Academy, Armada and Privateer graphics.\n\n";

// Ends the run with exit status 1; nothing is loaded.
inline constexpr std::string_view USAGE =
    "You must supply a filename with extension as an argument.  The save\n"
    "filename base (first 5 chars) is optional.\n"
    "Syntax : \n"
    "         GLYMR <filename.ext> [save filename base]\n";

inline constexpr std::string_view BASE_TOO_LONG = "Save filename base too long - ignoring.\n\n";

// Padded so that the hyphen before every description is the 31st character.
inline constexpr std::string_view KEY_HELP =
    "Keys :          -   [   {   _ - move backward 1/4/8/100 byte(s)\n"
    "                =   ]   }   + - move forward  1/4/8/100 byte(s)\n"
    "                        ,   . - move to previous/next detected image\n"
    "                        Enter - move to end of current graphic\n"
    "                    Backspace - move to start of buffer\n"
    "                        Space - toggle screen clearing\n"
    "                        ?   / - save/recall image position\n"
    "        1   2   3   4   6   7 - select palette (WC1/WC2/WC3/WC4/ARM/PRIV1)\n"
    "                            c - cycle image origin (centre)\n"
    "                            t - toggle file size and position display\n"
    "                            f - toggle background and frame display\n"
    "                            s - save BMP file and increase file counter\n"
    "                       Escape - quit\n";

// The leading line end makes the blank line after KEY_HELP.
inline constexpr std::string_view TIPS =
    "\nTips :\n"
    "None really.  I've done all the work so all you have to do is use , and . to\n"
    "wind though all the available images.  You may occasionally end up with a blank\n"
    "or scrambled screen.  Saving is 'intelligent' so you can't overwrite existing\n"
    "file runs even if 'holes' exist.  Direct any comments to me at\n"
    "<glymmer@example.org>  Have Fun!\n\n";

// What --help (or -h) prints, alone.
inline constexpr std::string_view COMMAND_LINE_HELP =
    "Usage: glymr FILE [BASE] [--palette=PALETTE]\n"
    "Shows the sprites stored in a data file of WC1, WC2, Academy, Armada or\n"
    "Privateer one at a time, in a window of their own.\n"
    "\n"
    "  FILE         the data file (its name in any letter case)\n"
    "  BASE         up to 5 characters, no / or \\, that begin the names of\n"
    "               snapshots (default GLYMR): the s key saves BASE000.BMP,\n"
    "               BASE001.BMP, ... in the current folder, never over a file\n"
    "  --palette=PALETTE\n"
    "               start in these colours instead of the file's own: WC1, WC2,\n"
    "               WC3, WC4, ARM, PRIV1, VGA, or a palette file (JASC-PAL, GIMP,\n"
    "               Adobe .act, 768 raw bytes, an indexed PNG; FILE@OFFSET for\n"
    "               768 bytes inside any file); the palette keys still switch\n"
    "  --help, -h   show this text\n"
    "  --version    show the version\n"
    "\n"
    "After the key help the viewer asks for a key in this terminal (\"Press any\n"
    "key...\"), then opens its window; Escape or closing the window ends it.\n"
    "A file named like an option is still opened when it exists.\n";

// Said around the one key that starts the viewer.
inline constexpr std::string_view READY_TO_VIEW = "Ready to view...Press any key...";
// Has no line end on purpose: run_program adds one only for a terminal, so a pipe receives just
// these bytes.
inline constexpr std::string_view HAPPY_HUNTING = "Happy hunting!";

// Assigned without passing usable_snapshot_base, so it must itself keep to the limit and contain
// no folder separator.
inline constexpr std::string_view DEFAULT_SNAPSHOT_BASE = "GLYMR";
// Compared with std::string::size, so it counts bytes. USAGE and COMMAND_LINE_HELP spell out the
// same 5 and must change with it.
inline constexpr std::size_t MAX_SNAPSHOT_BASE = 5;

}  // namespace glymr
