// Snapshots never lose or damage a file: where none can be written the s key
// says so and the viewer goes on, and a write that fails midway leaves no
// cut-off picture behind and every earlier file as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/in_process_run.h"
#include "render/bmp.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::TempDir;

const std::string READY = "Ready to view...Press any key...Happy hunting!";

// A file with one sprite, kept apart from the folder the snapshots go to.
class SnapshotSafety : public ::testing::Test {
protected:
    SnapshotSafety()
    {
        testing::write_file(data / "ships.shp", {0x0C, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }

    // The console after the prompt: what the snapshots said.
    std::string snapshot_messages(const std::string& keys)
    {
        const testing::InProcessRun run = testing::run_in_process(data / "ships.shp", keys);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.frames.size(), keys.size() + 1) << "the viewer goes on after every key";
        const std::size_t ready = run.console.find(READY);
        return ready == std::string::npos ? run.console : run.console.substr(ready + READY.size());
    }

    TempDir data;
};

TEST_F(SnapshotSafety, FolderWhereNothingCanBeCreatedSavesNothingAndGoesOn)
{
    TempDir scratch;
    std::filesystem::create_directory(scratch / "gone");
    // Kernel folders refuse new files even to root, and so does a folder
    // removed while it is current.
    struct Case {
        std::string description;
        std::filesystem::path folder;
        bool remove_while_current;
    } cases[] = {
        {"/proc", "/proc", false},
        {"a removed folder", scratch / "gone", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        testing::CurrentFolder current(c.folder);
        if (c.remove_while_current) std::filesystem::remove(c.folder);
        EXPECT_EQ(snapshot_messages("s.s"),
                  "Unable to open GLYMR000.BMP for writing.\nUnable to open GLYMR001.BMP for writing.\n");
    }
}

TEST_F(SnapshotSafety, FullDiskLeavesNoCutOffPictureAndEarlierFilesIntact)
{
    TempDir pictures;
    const Bytes earlier = {'k', 'e', 'e', 'p'};
    testing::write_file(pictures / "GLYMR000.BMP", earlier);
    std::string said;
    {
        testing::CurrentFolder current(pictures.path());
        testing::FileSizeLimit full_disk(BMP_FILE_BYTES / 2);
        said = snapshot_messages("s.s");
    }
    EXPECT_EQ(said, "Unable to write GLYMR001.BMP.\nUnable to write GLYMR002.BMP.\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"GLYMR000.BMP"});
    EXPECT_EQ(testing::read_file(pictures / "GLYMR000.BMP"), earlier);
}

}  // namespace
}  // namespace glymr
