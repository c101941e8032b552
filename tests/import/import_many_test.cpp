// glymr-import given several data files: each from the folder glymr-export
// made for it, one that fails leaving the others imported, and one line
// after them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "import/import_fixtures.h"

namespace glymr {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::read_file;
using testing::TempDir;

// Every kind exported beside its file as glymr-export names the folders,
// and one pixel of FIGHTER_0000.png painted white.
struct ExportedKinds {
    TempDir dir;
    std::vector<std::string> names;
    std::vector<Bytes> originals;

    ExportedKinds()
    {
        for (const testing::KindCase& kind : testing::every_kind()) {
            names.push_back(kind.name);
            originals.push_back(kind.make().bytes);
            testing::write_file(dir / kind.name, originals.back());
        }
        std::vector<std::string> args;
        for (const std::string& name : names) args.push_back((dir / name).string());
        args.insert(args.end(), {"--out", dir.path().string()});
        EXPECT_EQ(testing::run_exporter(args).status, EXPORT_ALL_WRITTEN);
        const fs::path picture = dir / "FIGHTER" / "FIGHTER_0000.png";
        ReadPicture edited = testing::load_picture(picture);
        for (std::size_t at = 0; at < edited.rgba.size(); at += 4) {
            if (edited.rgba[at + 3] == 0) continue;
            std::fill_n(&edited.rgba[at], 3, std::uint8_t{255});
            break;
        }
        testing::save_rgba(picture, edited);
    }

    testing::RunResult import(std::vector<std::string> args) const
    {
        return testing::run_program(GLYMR_IMPORT_BINARY, args, dir.path());
    }
};

TEST(SeveralDataFiles, EachIsImportedFromItsOwnFolderWithOneLineAfterThem)
{
    ExportedKinds kinds;
    std::vector<std::string> args = kinds.names;
    args.insert(args.begin() + 2, "MISSING.WC1");
    args.push_back("--in-place");
    const testing::RunResult ran = kinds.import(args);
    EXPECT_EQ(ran.exit_status, IMPORT_FAILED);
    EXPECT_EQ(ran.err, "glymr-import: MISSING.WC1: Unable to open file: No such file or directory\n");
    EXPECT_TRUE(ran.out.starts_with("FIGHTER_0000.png: in place")) << ran.out;
    EXPECT_TRUE(ran.out.ends_with("\n4 files imported; 1 file failed\n")) << ran.out;
    // The edited file alone is new, its old bytes kept beside it; the others are as they were.
    EXPECT_NE(read_file(kinds.dir / "FIGHTER.WC1"), kinds.originals[0]);
    EXPECT_EQ(read_file(kinds.dir / "FIGHTER.WC1.bak"), kinds.originals[0]);
    for (std::size_t i = 1; i < kinds.names.size(); ++i) {
        EXPECT_EQ(read_file(kinds.dir / kinds.names[i]), kinds.originals[i]) << kinds.names[i];
        EXPECT_FALSE(fs::exists(kinds.dir / (kinds.names[i] + ".bak"))) << kinds.names[i];
    }
}

TEST(SeveralDataFiles, ADryRunSaysWhatTheRealRunDoes)
{
    ExportedKinds kinds;
    std::vector<std::string> args = kinds.names;
    args.push_back("--dry-run");
    const testing::RunResult dry = kinds.import(args);
    EXPECT_EQ(dry.exit_status, IMPORT_WRITTEN) << dry.err;
    args.back() = "--in-place";
    const testing::RunResult real = kinds.import(args);
    EXPECT_EQ(real.exit_status, IMPORT_WRITTEN) << real.err;
    // Line for line the same, but for what became of each file and the last line.
    const auto outcomes_cut = [](const std::string& text) {
        std::string cut;
        std::istringstream lines(text);
        std::string line;
        for (std::string next; std::getline(lines, next); line = next) cut += line.substr(0, line.find(';')) + "\n";
        return cut;
    };
    EXPECT_EQ(outcomes_cut(dry.out), outcomes_cut(real.out));
    EXPECT_TRUE(dry.out.ends_with("\n4 files could be imported (dry run)\n")) << dry.out;
    EXPECT_TRUE(real.out.ends_with("\n4 files imported\n")) << real.out;
}

}  // namespace
}  // namespace glymr
