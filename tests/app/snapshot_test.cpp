// The s key in-process: names, skipping what exists, and what is saved.
#include <gtest/gtest.h>

#include "app/snapshot_name.h"
#include "app/viewer_fixture.h"
#include "palette/palettes.h"
#include "render/bmp.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::TempDir;

// Runs the viewer with its current folder set to `dir`.
testing::ViewerRun run_in(const TempDir& dir, const std::string& typed, FormatKind kind = KIND_SHP,
                          const std::string& base = "GLYMR")
{
    // The viewer writes its snapshots under bare names, so the scratch folder must be the current
    // one while it runs. The current folder belongs to the whole process, hence it is put back
    // before the tests look at files through `dir`.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::vector<std::uint8_t> codes(typed.begin(), typed.end());
    auto run = testing::run_viewer(testing::shp_file(3), kind, 160, 100, HeadlessDisplay::one_per_frame(codes), base);
    std::filesystem::current_path(previous);
    return run;
}

std::vector<std::string> names_in(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order; sorting lets a test compare against a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Snapshot, SavesTheFrameOnScreenWithItsPalette)
{
    TempDir dir;
    // One key is read per frame, so key n is read while frame n is on screen. In "s.fs" the s keys
    // are numbers 0 and 3, which are the frames compared below.
    auto run = run_in(dir, "s.fs");
    ASSERT_EQ(names_in(dir), (std::vector<std::string>{"GLYMR000.BMP", "GLYMR001.BMP"}));
    const auto& frames = run.display->frames();
    // Each snapshot holds the frame shown when s was read: digits, box and all.
    for (auto [name, frame] : {std::pair{"GLYMR000.BMP", 0}, std::pair{"GLYMR001.BMP", 3}}) {
        ScreenBuffer screen;
        std::copy(frames[frame].pixels.begin(), frames[frame].pixels.end(), screen.bytes.begin());
        BmpBytes expected;
        encode_bmp(screen, PRIV1, expected);
        EXPECT_EQ(testing::read_file(dir / name), testing::Bytes(expected.begin(), expected.end())) << name;
    }
}

TEST(Snapshot, UnrecognisedFileBeforeAPaletteKeySavesTheModesColours)
{
    TempDir dir;
    run_in(dir, "s1s", KIND_UNKNOWN);
    auto colour_table = [&](const char* name) {
        auto bytes = testing::read_file(dir / name);
        // A BMP's headers take 14 + 40 = 54 bytes, and its 256 colours of four bytes each end at
        // 54 + 1024 = 1078.
        return testing::Bytes(bytes.begin() + 54, bytes.begin() + 1078);
    };
    // A BMP stores a colour as blue, green, red and a zero byte, so index 3 stands for that zero
    // and never reads the palette. Components are scaled by 4: 63 becomes 252.
    auto table_of = [](const Palette& palette) {
        testing::Bytes table;
        for (std::size_t i = 0; i < 256; ++i)
            for (std::size_t c : {2u, 1u, 0u, 3u}) table.push_back(c == 3 ? 0 : palette[3 * i + c] * 4);
        return table;
    };
    // The first s comes before the 1 key and the second after it, so the two files differ only in
    // what that key chose.
    EXPECT_EQ(colour_table("GLYMR000.BMP"), table_of(VGA_DEFAULT));
    EXPECT_EQ(colour_table("GLYMR001.BMP"), table_of(WC1));
}

TEST(Snapshot, SkipsEveryNameThatExistsAndNeverGoesBack)
{
    TempDir dir;
    for (const char* taken : {"GLYMR000.BMP", "GLYMR001.BMP", "GLYMR002.BMP", "GLYMR003.BMP", "GLYMR004.BMP",
                              "GLYMR010.BMP"})
        testing::write_file(dir / taken, {'k', 'e', 'e', 'p'});
    // A name that exists as a folder, or a link to nowhere, is taken too.
    std::filesystem::create_directory(dir / "GLYMR012.BMP");
    // A test for existence that follows links would call this name free, and writing through it
    // would create "nowhere".
    std::filesystem::create_symlink("nowhere", dir / "GLYMR014.BMP");
    auto run = run_in(dir, "ssssssss");
    // The eight keys step over 0 to 4, 10, 12 and 14, so they land on these numbers.
    for (int n : {5, 6, 7, 8, 9, 11, 13, 15}) {
        char name[16];
        std::snprintf(name, sizeof name, "GLYMR%03d.BMP", n);
        EXPECT_EQ(testing::read_file(dir / name).size(), BMP_FILE_BYTES) << name;
    }
    for (const char* kept : {"GLYMR000.BMP", "GLYMR004.BMP", "GLYMR010.BMP"})
        EXPECT_EQ(testing::read_file(dir / kept), (testing::Bytes{'k', 'e', 'e', 'p'})) << kept;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "GLYMR014.BMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    // The counter stands one past the last name written, 15.
    EXPECT_EQ(run.state.snapshot_counter, 16);
}

TEST(Snapshot, AllThousandNamesTakenWritesNothingAndSaysSo)
{
    TempDir dir;
    for (int n = 0; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "AB%03d.BMP", n);
        testing::write_file(dir / name, {});
    }
    // Two keys give two messages: a failed search does not end the viewer.
    auto run = run_in(dir, "ss", KIND_SHP, "AB");
    EXPECT_EQ(run.console, "Ready to view...Press any key...Happy hunting!"
                           "No free snapshot name for AB.\nNo free snapshot name for AB.\n");
    EXPECT_EQ(names_in(dir).size(), 1000u);
    // The files were made empty, so a size of 0 shows that none was overwritten.
    for (const auto& name : names_in(dir)) EXPECT_EQ(std::filesystem::file_size(dir / name), 0u) << name;
}

TEST(PickSnapshotName, DigitsFollowTheBaseAndWrapAfter999)
{
    struct Case {
        std::string base;
        std::int32_t counter;
        std::string name;
    } cases[] = {{"GLYMR", 0, "GLYMR000.BMP"}, {"", 7, "007.BMP"}, {"PIC", 42, "PIC042.BMP"},
                 {"X", 999, "X999.BMP"},       {"X", 1000, "X000.BMP"}, {"X", 1234, "X234.BMP"}};
    for (const auto& c : cases) {
        ViewState state;
        // The same field holds the base's initial name here and the picked name afterwards.
        state.snapshot_name = initial_snapshot_name(c.base);
        state.snapshot_counter = c.counter;
        ASSERT_TRUE(pick_snapshot_name(state, [](const std::string&) { return false; }));
        EXPECT_EQ(state.snapshot_name, c.name);
        // Only the digits wrap: counter 1234 gives X234.BMP and moves on to 1235. As the callback
        // reports every name free, one call advances it by exactly one.
        EXPECT_EQ(state.snapshot_counter, c.counter + 1);
    }
}

}  // namespace
}  // namespace glymr
