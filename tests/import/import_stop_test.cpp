// Ctrl+C or SIGTERM at any moment of an in-place import: the data file
// holds its old bytes or its new ones, its backup is whole or absent, and
// no temporary file is left; the status tells the signal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "import/import_fixtures.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

// SPRITES.SHP of 400 sprites exported into pictures/, one pixel of the
// first picture edited: an import long enough to be stopped midway.
struct EditedExport {
    TempDir dir;
    fs::path data = dir / "SPRITES.SHP";
    Bytes original;

    EditedExport()
    {
        std::mt19937 random(41);
        original = write_flat_shape_file(random_table(random, 400, 0)).bytes;
        write_file(data, original);
        EXPECT_EQ(run_exporter({data.string(), "--out", (dir / "pictures").string()}).status, 0);
        const fs::path first = dir / "pictures" / "SPRITES_0000.png";
        ReadPicture edited = load_picture(first);
        for (std::size_t at = 0; at < edited.rgba.size(); at += 4) {
            if (edited.rgba[at + 3] == 0) continue;
            edited.rgba[at] ^= 0xFF;
            break;
        }
        save_rgba(first, edited);
    }
};

TEST(ImportStop, AStopSignalAtAnyMomentLeavesTheOldFileOrTheNewOneAndNoTemporary)
{
    // The first delays meet it reading the pictures, the later ones writing
    // the backup and the new file, or done.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        for (const int milliseconds : {0, 15, 22, 27, 32, 37, 45}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " after " + std::to_string(milliseconds) + " ms");
            const EditedExport exported;
            Spawned importer(GLYMR_IMPORT_BINARY, {"SPRITES.SHP", "pictures", "--in-place", "--nearest", "--quiet"},
                             exported.dir.path());
            ASSERT_TRUE(wait_until_handled(importer.pid(), signal)) << "the importer ended early";
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            kill(importer.pid(), signal);
            const RunResult result = importer.finish(60);

            const Bytes now = read_file(exported.data);
            const fs::path backup = exported.dir / "SPRITES.SHP.bak";
            if (now == exported.original) {
                EXPECT_EQ(result.exit_status, status);
                EXPECT_NE(result.err.find("SPRITES.SHP: interrupted; "), std::string::npos) << result.err;
                EXPECT_FALSE(fs::exists(backup));
            } else {
                // Stopped once the new file was in place: it is whole.
                EXPECT_TRUE(result.exit_status == status || result.exit_status == 0) << result.err;
                EXPECT_EQ(read_file(backup), exported.original);
                EXPECT_EQ(now.size(), exported.original.size());
            }
            for (const std::string& name : names_in(exported.dir.path())) EXPECT_FALSE(name.ends_with(".tmp")) << name;
        }
    }
}

}  // namespace
}  // namespace glymr::testing
