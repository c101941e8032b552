// The status line shown with every frame: which file, where the cursor
// stands, which colours and origin, and what the last s did.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/viewer_fixture.h"
#include "palette/palettes.h"
#include "render/bmp.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::TempDir;

// Entries are 17 bytes apart, so entry n, from 0, is at 24 + 17n and the file ends at 24 + 5 * 17
// = 109. The offsets written out in CASES depend on this number.
constexpr int SPRITES = 5;  // entries at 24, 41, 58, 75 and 92 of a 109-byte file

// The test body brings these about: real files take the names, and a limit on file size stands in
// for the full disk.
enum class Folder {
    empty,
    all_names_taken,  // AB000.BMP to AB999.BMP exist
    full_disk,        // no snapshot can be written whole
};

// Rows are filled in by position, so the fields with defaults come last and a new one belongs at
// the end. `typed` is read one key per frame, and the texts expected are those after its last key.
struct StatusCase {
    std::string name;
    std::string typed;
    std::string text;  // of the last frame's status line
    std::string note;
    FormatKind kind = KIND_SHP;
    Folder folder = Folder::empty;
    std::string base = "GLYMR";
    bool palette_file = false;  // started in the palette of a file named game.pal
};

// GoogleTest finds this by its name and namespace, and then prints a failing case by its name
// instead of dumping its bytes.
void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

// These two strings must stay above CASES, whose rows are built from them when the program starts.
const std::string FILE_NAME = testing::TYPED_NAME + " | ";
// The ending for rows that type no palette or origin key; the others spell theirs out.
const std::string SHOWN_AS = " | palette PRIV1 | origin centre";

// The offsets can be traced from the keys: backspace goes to 0, + adds 100, = adds 1 and - takes 1
// away. Backspace, + and eight = reach 108, the last byte of the file; a ninth reaches 109, its
// size, which is already past the end.
const StatusCase CASES[] = {
    {"first_entry", "", FILE_NAME + "sprite 1/5 | offset 24 (0x18)" + SHOWN_AS, ""},
    {"next_entry", ".", FILE_NAME + "sprite 2/5 | offset 41 (0x29)" + SHOWN_AS, ""},
    {"last_entry_by_wrapping", ",", FILE_NAME + "sprite 5/5 | offset 92 (0x5C)" + SHOWN_AS, ""},
    {"between_entries", ".=", FILE_NAME + "not a directory offset | offset 42 (0x2A)" + SHOWN_AS, ""},
    {"enter_lands_on_the_next_entry", "\r", FILE_NAME + "sprite 2/5 | offset 41 (0x29)" + SHOWN_AS, ""},
    {"last_byte_of_the_file", "\b+" + std::string(8, '='), FILE_NAME + "not a directory offset | offset 108 (0x6C)" + SHOWN_AS,
     ""},
    {"past_the_end", "\b+" + std::string(9, '='),
     FILE_NAME + "not a directory offset | offset 109 (0x6D), past the end of the file" + SHOWN_AS, ""},
    {"before_the_start", "\b-",
     FILE_NAME + "not a directory offset | offset -1 (-0x1), before the start of the file" + SHOWN_AS, ""},
    {"palette_key", "2", FILE_NAME + "sprite 1/5 | offset 24 (0x18) | palette WC2 | origin centre", ""},
    {"origin_top_centre", "c", FILE_NAME + "sprite 1/5 | offset 24 (0x18) | palette PRIV1 | origin top centre", ""},
    {"origin_middle_left", "cc", FILE_NAME + "sprite 1/5 | offset 24 (0x18) | palette PRIV1 | origin middle left", ""},
    {"origin_top_left", "ccc", FILE_NAME + "sprite 1/5 | offset 24 (0x18) | palette PRIV1 | origin top left", ""},
    {"unrecognised_file", "", FILE_NAME + "not a directory offset | offset 0 (0x0) | palette VGA | origin centre", "",
     KIND_UNKNOWN},
    {"after_s", "s", FILE_NAME + "sprite 1/5 | offset 24 (0x18)" + SHOWN_AS, "saved GLYMR000.BMP"},
    {"second_s", "ss", FILE_NAME + "sprite 1/5 | offset 24 (0x18)" + SHOWN_AS, "saved GLYMR001.BMP"},
    {"a_key_after_s", "s.", FILE_NAME + "sprite 2/5 | offset 41 (0x29)" + SHOWN_AS, ""},
    {"empty_base", "s", FILE_NAME + "sprite 1/5 | offset 24 (0x18)" + SHOWN_AS, "saved 000.BMP", KIND_SHP,
     Folder::empty, ""},
    {"s_with_every_name_taken", "s", FILE_NAME + "sprite 1/5 | offset 24 (0x18)" + SHOWN_AS,
     "not saved: no free snapshot name for AB", KIND_SHP, Folder::all_names_taken, "AB"},
    {"s_on_a_full_disk", "s", FILE_NAME + "sprite 1/5 | offset 24 (0x18)" + SHOWN_AS,
     "not saved: cannot write GLYMR000.BMP", KIND_SHP, Folder::full_disk},
    // A file's palette is named after the file even when its colours are a
    // built-in table's, until a palette key chooses a built-in one.
    {"palette_file", "", FILE_NAME + "sprite 1/5 | offset 24 (0x18) | palette game.pal | origin centre", "",
     KIND_SHP, Folder::empty, "GLYMR", true},
    {"palette_key_after_a_palette_file", "7",
     FILE_NAME + "sprite 1/5 | offset 24 (0x18) | palette PRIV1 | origin centre", "", KIND_SHP, Folder::empty,
     "GLYMR", true},
};

class StatusLines : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLines, SayWhatTheFrameShows)
{
    const StatusCase& c = GetParam();
    TempDir dir;
    if (c.folder == Folder::all_names_taken) {
        for (int n = 0; n < 1000; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "AB%03d.BMP", n);
            // The content does not matter; a name is taken once a file goes by it.
            testing::write_file(dir / name, {});
        }
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    testing::ViewerRun run;
    {
        // The limit is set for one kind of row only and lives until this block closes, so it spans
        // the viewer's run and not the checks.
        std::optional<testing::FileSizeLimit> full_disk;
        // Half a snapshot's size lets the file be begun but not finished.
        if (c.folder == Folder::full_disk) full_disk.emplace(BMP_FILE_BYTES / 2);
        std::vector<std::uint8_t> codes(c.typed.begin(), c.typed.end());
        // PRIV1's colours under another name: the status line can show "game.pal" only if it uses
        // the choice's name and does not look the colours up.
        const PaletteChoice palette_file = built_in_palette("game.pal", PRIV1);
        // A null palette leaves the viewer to start in the one that goes with the file's kind.
        run = testing::run_viewer(testing::shp_file(SPRITES), c.kind, 160, 100, HeadlessDisplay::one_per_frame(codes),
                                  c.base, c.palette_file ? &palette_file : nullptr);
    }
    std::filesystem::current_path(previous);

    const auto& statuses = run.display->statuses();
    // With as many status lines as frames, the last status belongs to the last frame.
    ASSERT_EQ(statuses.size(), run.display->frames().size()) << "one status line with every frame";
    EXPECT_EQ(statuses.back().text, c.text);
    // The note is apart from the text and lasts for one key: "s." ends with an empty one.
    EXPECT_EQ(statuses.back().note, c.note);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, StatusLines, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace glymr
