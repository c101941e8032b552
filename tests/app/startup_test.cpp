// The whole start-up sequence in-process: the real file system in a scratch
// folder, a headless display, the console captured as one text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "app/help_text.h"
#include "app/startup.h"
#include "data/directory_fixtures.h"
#include "display/headless_display.h"
#include "palette/palettes.h"
#include "glymr_version.h"

namespace glymr {
namespace {

using testing::TempDir;

// Runs the program in `dir` (so snapshots land there) and types `keys`, one
// per frame, after the answer to the prompt.
struct Run {
    // What run_startup returned: 0 after a viewed file or a help or version answer, 255 when the
    // start-up failed.
    int status;
    // Standard output alone; what goes to the error console is captured apart and not kept.
    std::string console;
    std::vector<RecordedFrame> frames;
};

Run run_in(const TempDir& dir, const std::vector<std::string>& args, const std::string& keys = "")
{
    // Arguments such as "f.wc1" and the snapshots are relative names, so the run happens inside
    // the scratch folder and the old one is restored before returning.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string typed = " " + keys;  // the first answers the prompt
    const std::vector<std::uint8_t> codes(typed.begin(), typed.end());
    // The leading space takes the first place in the script, so the first of `keys` is the first
    // key the viewer itself acts on.
    HeadlessDisplay display(HeadlessDisplay::one_per_frame(codes));
    std::ostringstream out, errors;
    const Console console{out};
    PosixFileSystem fs;
    const int status = run_startup(args, StartupWorld{console, Console{errors}, fs, display});
    std::filesystem::current_path(previous);
    // The display is local to this function, so its frames are copied into the result.
    return {status, out.str(), display.frames()};
}

std::string help_and_tips()
{
    // The order matters: the console is compared as one text, with the key help straight before
    // the tips.
    return std::string(KEY_HELP) + std::string(TIPS);
}

TEST(Startup, NormalRunPrintsEverythingInOrder)
{
    TempDir dir;
    // The fixture is 64 bytes long and holds 4 images; both numbers appear in the expected console
    // text.
    testing::write_file(dir / "fighter.wc1", testing::wc1_fighter_file());
    auto run = run_in(dir, {"fighter.wc1"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, std::string(BANNER) + "Opened file FIGHTER.WC1...64 bytes...allocated...and loaded.\n\n" +
                               help_and_tips() +
                               "Attempt auto-detect...WC1 fighter...4 images recognised.\n"
                               "Ready to view...Press any key...Happy hunting!");
}

TEST(Startup, KeyHelpLinesHaveTheirHyphenAt31)
{
    std::istringstream lines{std::string(KEY_HELP)};
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // substr counts from 0, so " - " fills positions 29 to 31 and the hyphen is the 31st
        // character. A line shorter than 29 characters makes substr throw, so a blank line in the
        // help fails the test too.
        EXPECT_EQ(line.substr(29, 3), " - ") << line;
    }
    // Without the count, an empty help text would pass, as the loop would check nothing.
    EXPECT_EQ(count, 13);
}

TEST(Startup, FindsTheFileWhateverTheCaseItIsStoredIn)
{
    // `shown` is upper case in every row, whichever way the name was stored or typed.
    struct Case {
        std::string stored, typed, shown;
    } cases[] = {{"FIGHTER.WC1", "fighter.wc1", "FIGHTER.WC1"}, {"fighter.wc1", "FIGHTER.WC1", "FIGHTER.WC1"},
                 {"Fighter.Wc1", "fIGHTER.wC1", "FIGHTER.WC1"}};
    for (const auto& c : cases) {
        // A fresh folder for each row leaves just one spelling of the name to be found.
        TempDir dir;
        testing::write_file(dir / c.stored, testing::wc1_fighter_file());
        auto run = run_in(dir, {c.typed});
        EXPECT_EQ(run.status, 0) << c.typed;
        EXPECT_NE(run.console.find("Opened file " + c.shown + "...64 bytes"), std::string::npos) << run.console;
    }
}

TEST(Startup, LowerCaseNameStillMatchesTheExtensionTests)
{
    TempDir dir;
    // The name is stored and typed in lower case, yet the file has to be recognised as SHP; the
    // default fixture has the two entries counted below.
    testing::write_file(dir / "ships.shp", testing::shp_file());
    auto run = run_in(dir, {"ships.shp"});
    EXPECT_NE(run.console.find("Attempt auto-detect...Privateer/Armada SHP...2 images recognised.\n"),
              std::string::npos)
        << run.console;
}

// The second argument decides the snapshot names; the s key shows which.
TEST(Startup, SnapshotBaseFromTheSecondArgument)
{
    // `too_long` expects the BASE_TOO_LONG message, which a base with a slash or backslash gets as
    // well, and then the default base is used. Five characters are the most that fit: ABCDE and
    // three digits make eight. An empty second argument is a base of its own, giving 000.BMP, and
    // not the same as none.
    struct Case {
        std::vector<std::string> args;
        bool too_long;
        std::string snapshot;
    } cases[] = {
        {{"f.wc1"}, false, "GLYMR000.BMP"},
        {{"f.wc1", "pic"}, false, "PIC000.BMP"},
        {{"f.wc1", "abcde"}, false, "ABCDE000.BMP"},
        {{"f.wc1", "abcdef"}, true, "GLYMR000.BMP"},
        {{"f.wc1", ""}, false, "000.BMP"},
        // A base names a file in the current folder, never one elsewhere.
        {{"f.wc1", "../a"}, true, "GLYMR000.BMP"},
        {{"f.wc1", "a/b"}, true, "GLYMR000.BMP"},
        {{"f.wc1", "..\\a"}, true, "GLYMR000.BMP"},
        {{"f.wc1", "/"}, true, "GLYMR000.BMP"},
        {{"f.wc1", "pic", "third", "fourth"}, false, "PIC000.BMP"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        testing::write_file(dir / "f.wc1", testing::wc1_fighter_file());
        auto run = run_in(dir, c.args, "s");
        EXPECT_EQ(run.status, 0);
        const std::string loaded = "...and loaded.\n\n";
        const std::string after_load = run.console.substr(run.console.find(loaded) + loaded.size());
        // rfind from position 0 can match only at the start, so this asks whether the message
        // comes directly after the load line. Comparing with `too_long` also fails a row where the
        // message appears unasked.
        EXPECT_EQ(after_load.rfind(std::string(BASE_TOO_LONG), 0) == 0, c.too_long) << c.args.size();
        EXPECT_TRUE(std::filesystem::exists(dir / c.snapshot)) << c.snapshot;
    }
}

// --palette= in second or third place starts the viewer in that palette and
// is never the snapshot base; the palette keys still choose the built-ins.
TEST(Startup, PaletteArgumentReplacesTheStartingPalette)
{
    // The rows fix how the places are read: of two palettes the later one wins, a palette in
    // fourth place is ignored and the file keeps WC1, and a name in third place is not taken as
    // the base even when the second place holds a palette.
    struct Case {
        std::vector<std::string> args;
        std::string keys;
        const Palette* first;  // of the first frame
        const Palette* last;   // after the keys
        std::string snapshot;
    } cases[] = {
        {{"f.wc1", "--palette=game.pal"}, "s", &WC3, &WC3, "GLYMR000.BMP"},
        {{"f.wc1", "pic", "--palette=game.pal"}, "s", &WC3, &WC3, "PIC000.BMP"},
        {{"f.wc1", "--palette=game.pal", "pic"}, "s", &WC3, &WC3, "GLYMR000.BMP"},
        {{"f.wc1", "--palette=arm", "--palette=game.pal"}, "s", &WC3, &WC3, "GLYMR000.BMP"},
        {{"f.wc1", "--palette=priv1"}, "s", &PRIV1, &PRIV1, "GLYMR000.BMP"},
        {{"f.wc1", "--palette=game.pal"}, "2s", &WC3, &WC2, "GLYMR000.BMP"},
        {{"f.wc1", "pic", "third", "--palette=game.pal"}, "s", &WC1, &WC1, "PIC000.BMP"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        testing::write_file(dir / "f.wc1", testing::wc1_fighter_file());
        // The file is the bare colour table of WC3, a palette this data file would not start in by
        // itself, so seeing it proves the argument was used.
        testing::write_file(dir / "game.pal", testing::Bytes(WC3.begin(), WC3.end()));
        auto run = run_in(dir, c.args, c.keys);
        const std::string shown = c.args.back() + " " + c.keys;
        EXPECT_EQ(run.status, 0) << shown;
        EXPECT_EQ(run.console.find("Unable"), std::string::npos) << run.console;
        // front() and back() need frames to exist, and two are the least that show both the start
        // and the state after a key. With "2s" the first is still in WC3 and the last in WC2.
        ASSERT_GE(run.frames.size(), 2u) << shown;
        EXPECT_EQ(run.frames.front().palette, *c.first) << shown;
        EXPECT_EQ(run.frames.back().palette, *c.last) << shown;
        EXPECT_TRUE(std::filesystem::exists(dir / c.snapshot)) << shown;
    }
}

TEST(Startup, UnusablePaletteEndsBeforeAnyHelp)
{
    TempDir dir;
    testing::write_file(dir / "f.wc1", testing::wc1_fighter_file());
    // Five bytes of value 1: too short for a colour table, and the message quotes that length.
    testing::write_file(dir / "bad.pal", testing::Bytes(5, 1));
    auto run = run_in(dir, {"f.wc1", "--palette=bad.pal"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.console, std::string(BANNER) + "Opened file F.WC1...64 bytes...allocated...and loaded.\n\n" +
                               "Unable to use palette bad.pal: not a palette file: 5 bytes, neither JASC-PAL, GIMP, "
                               "an indexed PNG nor a colour table of 768 or 772 bytes\n");
    // The start-up ended before the viewer, so nothing was ever drawn.
    EXPECT_TRUE(run.frames.empty());
}

// --help, -h and --version answer alone and end with 0, unless a file goes
// by that name: that file is viewed.
TEST(Startup, HelpAndVersionUnlessAFileGoesByThatName)
{
    const std::string version = "glymr (Glymmer) " + std::string(PROGRAM_VERSION) + "\n";
    // An empty `stored` leaves the folder empty, so the option has to answer for itself. With a
    // file there, the lookup ignores case: --help opens a file stored as --HELP.
    struct Case {
        std::vector<std::string> args;
        std::string stored;  // a file in the folder, when not empty
        int status;
        std::string console;  // its beginning
    } cases[] = {
        {{"--help"}, "", 0, std::string(COMMAND_LINE_HELP)},
        {{"-h"}, "", 0, std::string(COMMAND_LINE_HELP)},
        {{"--version"}, "", 0, version},
        {{"--version", "pic"}, "", 0, version},
        {{"--help"}, "--help", 0, std::string(BANNER) + "Opened file --HELP...64 bytes"},
        {{"--help"}, "--HELP", 0, std::string(BANNER) + "Opened file --HELP...64 bytes"},
        {{"--version"}, "--version", 0, std::string(BANNER) + "Opened file --VERSION...64 bytes"},
        // Only the exact spellings, and only in first place.
        {{"--HELP"}, "", 255, std::string(BANNER) + "Unable to open file --HELP\n"},
        {{"-help"}, "", 255, std::string(BANNER) + "Unable to open file -HELP\n"},
        {{"f.wc1", "--help"}, "f.wc1", 0, std::string(BANNER) + "Opened file F.WC1...64 bytes"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (!c.stored.empty()) testing::write_file(dir / c.stored, testing::wc1_fighter_file());
        auto run = run_in(dir, c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.stored;
        // A help or version answer is the whole output, so it is compared whole, which also shows
        // that no banner precedes it. The other rows go through the ordinary start-up, and only
        // the beginning of their text is given.
        if (c.status == 0 && c.stored.empty()) {
            EXPECT_EQ(run.console, c.console);
        } else {
            EXPECT_TRUE(run.console.starts_with(c.console)) << run.console;
        }
    }
}

TEST(Startup, FailedLoadEndsBeforeAnyHelp)
{
    TempDir dir;
    // The base is too long as well, but the load fails first, so the expected text has no message
    // about it.
    auto run = run_in(dir, {"absent.wc1", "toolongbase"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.console, std::string(BANNER) + "Unable to open file ABSENT.WC1\n");
}

TEST(Startup, WindowThatCannotOpenReleasesAndEndsWith255)
{
    TempDir dir;
    testing::write_file(dir / "f.wc1", testing::wc1_fighter_file());
    // The folder is switched by hand here because the display must be told to fail before the
    // start-up gets it, which run_in leaves no room for.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    HeadlessDisplay display(HeadlessDisplay::one_per_frame({' '}));
    display.fail_graphics_mode("no display");
    std::ostringstream out, errors;
    PosixFileSystem fs;
    const int status = run_startup({"f.wc1"}, StartupWorld{Console{out}, Console{errors}, fs, display});
    std::filesystem::current_path(previous);
    EXPECT_EQ(status, 255);
    // The prompt was answered before the window was tried, so the error follows the greeting on a
    // line of its own.
    EXPECT_TRUE(out.str().ends_with("Happy hunting!\nUnable to open the viewer window: no display\n")) << out.str();
    // The failed mode change must stop the run before a first frame is presented.
    EXPECT_EQ(display.count(DisplayCall::present_screen), 0);
}

}  // namespace
}  // namespace glymr
