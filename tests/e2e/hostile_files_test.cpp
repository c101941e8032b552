// Hostile data files given to the real program: each ends with its clear
// message or reaches the viewer with the directory its walk finds, with the
// right exit status, and none hangs or crashes. What the viewer then shows
// is checked in-process, on the same files, through the same start-up.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app/help_text.h"
#include "crafted_files.h"
#include "data/directory_fixtures.h"
#include "data/container_writer.h"
#include "e2e/in_process_run.h"
#include "render/screen.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::TempDir;

// A sprite of one pixel of `colour` at (x, y) from its origin, with no extents
// unless `extent` is given for all four.
Bytes one_pixel_sprite(std::int16_t x, std::int16_t y, std::uint8_t colour, std::uint16_t extent = 0)
{
    auto lo = [](std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
    auto hi = [](std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); };
    const auto ux = static_cast<std::uint16_t>(x), uy = static_cast<std::uint16_t>(y);
    const std::uint8_t e0 = lo(extent), e1 = hi(extent);
    return Bytes{e0, e1, e0, e1, e0, e1, e0, e1, 2, 0, lo(ux), hi(ux), lo(uy), hi(uy), colour, 0, 0};
}

// Sprite n of `many_sprites` puts its own colour at its own place.
constexpr int MANY = 2000;
std::int16_t many_x(int n) { return static_cast<std::int16_t>(n % 128 - 64); }
std::int16_t many_y(int n) { return static_cast<std::int16_t>(n / 128 - 8); }
std::uint8_t many_colour(int n) { return static_cast<std::uint8_t>(1 + n % 250); }

Bytes many_sprites()
{
    SpriteTable table;
    for (int n = 0; n < MANY; ++n) table.sprites.push_back(one_pixel_sprite(many_x(n), many_y(n), many_colour(n)));
    return write_flat_shape_file(table).bytes;
}

Bytes with_tail(Bytes bytes, const Bytes& tail)
{
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

constexpr std::uint8_t FAR_PIXEL = 0x2A;

Bytes far_reaching_sprite() { return write_flat_shape_file({{one_pixel_sprite(0, 0, FAR_PIXEL, 0xFFFF)}, {}}).bytes; }

// "FORM", then a chunk whose length reaches 2 GiB past the file's end; its
// one shape table lists an empty sprite right behind it.
Bytes chunk_past_the_end()
{
    Bytes bytes = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'S', 'H', 'A', 'P', 0x7F, 0xFF, 0xFF, 0xFF};
    return with_tail(bytes, {0x0C, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

struct HostileFile {
    std::string description;
    std::string name;  // as stored and typed
    std::string shown;  // as the messages show it
    Bytes bytes;
    std::string verdict;
    int sprites;
    std::string errors = "";  // standard error
    std::string typed = "";   // when typed otherwise than stored
    std::string beside = "";  // a folder made beside the file
};


const std::string NOT_A_SHAPE_FILE = "You sure this is a WC1/2/Priv graphics file?";

std::vector<HostileFile> files_that_reach_the_viewer()
{
    return {
        {"empty", "empty.dat", "EMPTY.DAT", {}, NOT_A_SHAPE_FILE, 0},
        {"1 byte", "b1.dat", "B1.DAT", {0x01}, NOT_A_SHAPE_FILE, 0},
        {"2 bytes", "b2.dat", "B2.DAT", {0x02, 0x00}, NOT_A_SHAPE_FILE, 0},
        {"3 bytes", "b3.dat", "B3.DAT", {0x03, 0x00, 0x00}, NOT_A_SHAPE_FILE, 0},
        {"4 bytes, its own size word and no byte 4", "b4.dat", "B4.DAT", {0x04, 0, 0, 0}, "<shrug>", 0},
        {"5 bytes, a WC1 fighter's byte 4 and no table", "b5.dat", "B5.DAT", {0x05, 0, 0, 0, 16}, "WC1 fighter", 0},
        {"6 bytes, a WC2 fighter's byte 4 and no table", "b6.dat", "B6.DAT", {0x06, 0, 0, 0, 24, 0}, "WC2 fighter", 0},
        {"size word 0xFFFFFFFF",
         "huge.dat",
         "HUGE.DAT",
         {0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 0, 0, 0x08, 0, 0, 0, 0x0C, 0, 0, 0},
         NOT_A_SHAPE_FILE,
         0},
        {"sub-files at and past the end",
         "far.wc1",
         "FAR.WC1",
         {0x14, 0, 0, 0, 0x10, 0, 0, 0, 0x00, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0},
         "WC1 fighter",
         0},
        {"a chunk length past the end", "chunk.iff", "CHUNK.IFF", chunk_past_the_end(), "Privateer/Armada IFF", 1},
        {"2000 sprites", "many.shp", "MANY.SHP", many_sprites(), "Privateer/Armada SHP", 1600},
        {"extents of 0xFFFF", "wide.shp", "WIDE.SHP", far_reaching_sprite(), "Privateer/Armada SHP", 1},
        {"a name with spaces and non-ASCII bytes",
         "my ships \xC3\xA9 \xFF.shp",
         "MY SHIPS \xC3\xA9 \xFF.SHP",
         far_reaching_sprite(),
         "Privateer/Armada SHP",
         1},
        // Read literally, these two take minutes to hours.
        {"64 KiB of chunks sharing one chain of tables",
         "chain.iff",
         "CHAIN.IFF",
         chunks_sharing_one_chain(64 << 10),
         "Privateer/Armada IFF",
         0,
         testing::walks_stopped_message(chunks_sharing_one_chain(64 << 10).size()) + "\n"},
        {"1 MiB of entries all leading to one sub-file",
         "shared.wc1",
         "SHARED.WC1",
         sub_file_shared_by_every_entry(1 << 20),
         "WC1 fighter",
         0,
         testing::walks_stopped_message(sub_file_shared_by_every_entry(1 << 20).size()) + "\n"},
        {"a file in a folder whose name says SHP", "x.shp/fighter.wc1", "X.SHP/FIGHTER.WC1",
         testing::wc1_fighter_file(), "WC1 fighter", 4},
        {"a folder of the file's name, in other letters, beside it", "Fighter.wc1", "FIGHTER.WC1",
         testing::wc1_fighter_file(), "WC1 fighter", 4, "", "fighter.wc1", "FIGHTER.WC1"},
    };
}

std::string console_up_to_the_viewer(const HostileFile& file)
{
    return std::string(BANNER) + "Opened file " + file.shown + "..." + std::to_string(file.bytes.size()) +
           " bytes...allocated...and loaded.\n\n" + std::string(KEY_HELP) + std::string(TIPS) +
           "Attempt auto-detect..." + file.verdict + "..." + std::to_string(file.sprites) +
           " images recognised.\nReady to view...Press any key...Happy hunting!";
}

// Runs the program on `name` in `dir` without a screen: SDL's dummy driver
// gives it a window nobody sees, and one byte on standard input answers
// "Press any key...". Once the window is open, SDL handles SIGTERM as a
// request to close it, as on logging out of a desktop, which the viewer
// takes for Escape; a program still running then gets that request.
testing::RunResult run_and_close(const std::filesystem::path& dir, const std::string& name)
{
    testing::Spawned glymr(GLYMR_BINARY, {name}, dir, {"SDL_VIDEODRIVER=dummy"});
    glymr.send("x");
    if (testing::wait_until_handled(glymr.pid(), SIGTERM)) kill(glymr.pid(), SIGTERM);
    return glymr.finish(60);
}

TEST(HostileFiles, ReachTheViewerWithTheDirectoryFoundAndEndNormally)
{
    TempDir dir;
    for (const HostileFile& file : files_that_reach_the_viewer()) {
        SCOPED_TRACE(file.description);
        if (!file.beside.empty()) std::filesystem::create_directory(dir / file.beside);
        std::filesystem::create_directories((dir / file.name).parent_path());
        testing::write_file(dir / file.name, file.bytes);
        const testing::RunResult result = run_and_close(dir.path(), file.typed.empty() ? file.name : file.typed);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_status, 0) << result.err;
        EXPECT_EQ(result.out, console_up_to_the_viewer(file));
        EXPECT_EQ(result.err, file.errors);
    }
}

TEST(HostileFiles, FileTooLargeForItsOffsetsEndsWith255)
{
    TempDir dir;
    // Sparse: 3 GiB long, next to nothing on the disk.
    {
        std::ofstream create(dir / "big.dat");
    }
    ASSERT_EQ(truncate((dir / "big.dat").c_str(), 3LL << 30), 0) << "the scratch folder holds no 3 GiB sparse file";
    const testing::RunResult result = testing::run_glymr({"big.dat"}, dir.path(), "x", 60);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(result.out, std::string(BANNER) + "Opened file BIG.DAT...3221225472 bytes...File too large\n");
}

// The frames the viewer shows for `file`, typing `keys` one per frame after
// the answer to the prompt, then Escape.
std::vector<RecordedFrame> frames_shown(const HostileFile& file, const std::string& keys)
{
    TempDir dir;
    testing::write_file(dir / file.name, file.bytes);
    const testing::InProcessRun run = testing::run_in_process(dir / file.name, keys);
    EXPECT_EQ(run.status, 0);
    return run.frames;
}

HostileFile named(const std::string& description)
{
    for (const HostileFile& file : files_that_reach_the_viewer())
        if (file.description == description) return file;
    throw std::invalid_argument(description);
}

std::uint8_t at(const RecordedFrame& frame, int column, int row)
{
    return frame.pixels[static_cast<std::size_t>(row * SCREEN_WIDTH + column)];
}

TEST(HostileFiles, EmptyFileShowsABlankScreen)
{
    // The cursor 0 is not below the size 0, so even the digits are drawn in colour 0.
    for (const RecordedFrame& frame : frames_shown(named("empty"), ""))
        EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint8_t p) { return p == 0; }));
}

TEST(HostileFiles, DirectoryOfTwoThousandSpritesWrapsAtItsLast1600th)
{
    // The first sprite, back to the last one kept, then forward again to the first.
    const auto frames = frames_shown(named("2000 sprites"), ",.");
    ASSERT_EQ(frames.size(), 3u);
    for (auto [frame, n] : {std::pair{0, 0}, std::pair{1, 1599}, std::pair{2, 0}}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(at(frames[static_cast<std::size_t>(frame)], 160 + many_x(n), 100 + many_y(n)), many_colour(n));
    }
}

TEST(HostileFiles, ExtentsOf0xFFFFDrawNoBoxButTheirRows)
{
    // With the frame key pressed, an area of 65535 on every side gets no box.
    const auto frames = frames_shown(named("extents of 0xFFFF"), "f");
    ASSERT_EQ(frames.size(), 2u);
    const RecordedFrame& framed = frames[1];
    EXPECT_EQ(at(framed, 160, 100), FAR_PIXEL);
    auto box_or_frame = [](std::uint8_t p) { return p == 7 || p == 8; };
    EXPECT_TRUE(std::none_of(framed.pixels.begin(), framed.pixels.end(), box_or_frame));
}

}  // namespace
}  // namespace glymr
