// What glymr-export tells about each file besides writing it: the summary
// line with the kind it found, a warning for a file that looks like nothing
// it knows or holds nothing, the sprites it left out summed up by reason,
// and its help and version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/container_writer.h"
#include "export/export_options.h"
#include "export/exported.h"
#include "glymr_version.h"
#include "render/sprite_record.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Exported;
using testing::run_exporter;
using testing::TempDir;

// One file to export and the exact text expected for it. The name becomes the suffix of the test's
// name, so it must be unique among the cases and hold only letters, digits and underscores.
struct FileCase {
    std::string name;
    std::string file;
    testing::Bytes bytes;
    std::string summary;  // after "FILE: "
    std::string warning;  // after "glymr-export: warning: FILE: ", or nothing
};

class Summary : public ::testing::TestWithParam<FileCase> {};

// Exports the same file twice into one folder. The second run needs --force because the first has
// already left its output there. A warning does not count as a failure: the status is
// EXPORT_ALL_WRITTEN even for a file that is not recognised.
TEST_P(Summary, NamesTheKindAndWarnsOfAFileThatHoldsNothingKnown)
{
    const FileCase& c = GetParam();
    TempDir dir;
    const std::string path = (dir / c.file).string();
    testing::write_file(path, c.bytes);
    const std::string out = (dir / "out").string();

    const Exported result = run_exporter({path, "--out", out});
    EXPECT_EQ(result.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(result.out, path + ": " + c.summary + " in " + out + "/\n");
    // An empty warning demands that standard error be empty, not merely free of warnings.
    EXPECT_EQ(result.err, c.warning.empty() ? "" : "glymr-export: warning: " + path + ": " + c.warning + "\n");

    // --quiet leaves out the warning with the summary; there is no error.
    const Exported quiet = run_exporter({path, "--out", out, "--force", "--quiet"});
    EXPECT_EQ(quiet.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
}

// A shape file with a single sprite of one pixel. Each side of a picture is the sum of two extents
// plus one, so four zero extents give 0 + 0 + 1 = 1 pixel each way.
testing::Bytes one_sprite_shp()
{
    SpriteTable table;
    table.sprites.push_back(testing::SpriteRecord().extents(0, 0, 0, 0).plain_row(0, 0, {3}).terminator().bytes());
    return write_flat_shape_file(table).bytes;
}

// A shape file whose size word matches and whose table count is none of
// those the kinds are told apart by.
const testing::Bytes UNKNOWN_TABLE_COUNT = {8, 0, 0, 0, 20, 0, 0, 0};

// EMPTY.SHP is four bytes long and its size word says 4, so its kind is still recognised and the
// warning speaks only of missing sprites. The 64 zero bytes hold a size word of 0, which does not
// match, and get the other warning.
INSTANTIATE_TEST_SUITE_P(
    ExportMessages, Summary,
    ::testing::Values(
        FileCase{"one_sprite", "ONE.SHP", one_sprite_shp(), "Privateer/Armada SHP, 1 picture", ""},
        FileCase{"no_sprites", "EMPTY.SHP", testing::Bytes{4, 0, 0, 0}, "Privateer/Armada SHP, 0 pictures",
                 "no sprites found in this Privateer/Armada SHP file"},
        FileCase{"size_word_wrong", "ZEROS.DAT", testing::Bytes(64, 0), "unrecognised, 0 pictures",
                 "not recognised as any kind of data file (\"You sure this is a WC1/2/Priv graphics file?\"); "
                 "no sprites found"},
        FileCase{"shrug", "ODD.DAT", UNKNOWN_TABLE_COUNT, "unrecognised, 0 pictures",
                 "not recognised as any kind of data file (\"<shrug>\"); no sprites found"}),
    [](const auto& info) { return info.param.name; });

// An SHP file of `huge` records too large to export, then one that is fine.
WrittenFile file_with_huge_sprites(int huge)
{
    SpriteTable table;
    // The huge records come first, so sprite_offsets[0] is the first one rejected and the good
    // sprite has index `huge`.
    for (int i = 0; i < huge; ++i)
        table.sprites.push_back(testing::SpriteRecord().extents(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF).terminator().bytes());
    table.sprites.push_back(testing::SpriteRecord().extents(0, 0, 0, 0).plain_row(0, 0, {3}).terminator().bytes());
    return write_flat_shape_file(table);
}

// The line for one rejected sprite. Extents of 65535 make each side 65535 + 65535 + 1 = 131071
// pixels.
std::string too_large_line(const std::string& path, std::int32_t offset)
{
    return "glymr-export: " + path + ": the sprite at offset " + std::to_string(offset) +
           " would be 131071 x 131071 pixels; not exported\n";
}

// One picture here would have 131071 x 131071 = 17179607041 pixels, far above the limit of
// 16777216, so 40 sprites are rejected and one is written.
TEST(ExportRejects, AreSummedUpInOneLinePerReasonUnlessEachIsAskedFor)
{
    TempDir dir;
    const WrittenFile shp = file_with_huge_sprites(40);
    const std::string path = (dir / "HUGE.SHP").string();
    testing::write_file(path, shp.bytes);
    const std::string out = (dir / "out").string();
    const std::string summed = "glymr-export: " + path +
                               ": 40 sprites would be larger than 16777216 pixels, the first at offset " +
                               std::to_string(shp.sprite_offsets[0]) + "; not exported (--verbose lists each)\n";

    // Rejected sprites are errors, not warnings: --quiet must leave the summed line as it is. The
    // runs share an output folder, hence --force.
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "--quiet" : "");
        std::vector<std::string> args = {path, "--out", out, "--force"};
        if (quiet) args.push_back("--quiet");
        const Exported result = run_exporter(args);
        EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
        EXPECT_EQ(result.err, summed);
    }

    const Exported verbose = run_exporter({path, "--out", out, "--force", "--verbose"});
    EXPECT_EQ(verbose.status, EXPORT_SOME_FAILED);
    std::string each;
    // The lines are expected in the order of the offsets, 0 to 39. Index 40 is the sprite that can
    // be exported and must not appear.
    for (int i = 0; i < 40; ++i) each += too_large_line(path, shp.sprite_offsets[static_cast<std::size_t>(i)]);
    EXPECT_EQ(verbose.err, each);
    // The summary counts only the picture that was written, not the 41 records in the file.
    EXPECT_EQ(verbose.out, path + ": Privateer/Armada SHP, 1 picture in " + out + "/\n");
}

// The case with A.WC1 shows that --help wins over a file named before it: nothing is said about
// the file, which this test does not create.
TEST(ExportCommandLine, HelpAndVersionGoToStandardOutputWithStatus0)
{
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--help"}, usage_text(EXPORT_COMMAND_LINE)},
        {{"-h"}, usage_text(EXPORT_COMMAND_LINE)},
        {{"A.WC1", "--help"}, usage_text(EXPORT_COMMAND_LINE)},
        {{"--version"}, "glymr-export (Glymmer) " + std::string(PROGRAM_VERSION) + "\n"},
    };
    for (const auto& c : cases) {
        const Exported result = run_exporter(c.args);
        EXPECT_EQ(result.status, EXPORT_ALL_WRITTEN) << c.args[0];
        EXPECT_EQ(result.out, c.out) << c.args[0];
        EXPECT_EQ(result.err, "") << c.args[0];
    }
}

// Runs the built program in a process of its own, so that its real exit status and its two output
// streams are checked too.
TEST(ExportBinary, VersionAndAShortError)
{
    TempDir dir;
    const testing::RunResult version = testing::run_program(GLYMR_EXPORT_BINARY, {"--version"}, dir.path());
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.out, "glymr-export (Glymmer) " + std::string(PROGRAM_VERSION) + "\n");
    const testing::RunResult wrong = testing::run_program(GLYMR_EXPORT_BINARY, {"--fast"}, dir.path());
    EXPECT_EQ(wrong.exit_status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "glymr-export: unknown option '--fast'\nTry 'glymr-export --help'.\n");
    // Neither call may leave a file in the folder it was run in.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace glymr
