// glymr-export over many files at once: why a file named cannot be opened,
// a folder walked with --recursive (links, loops and FIFOs passed over,
// files without sprites counted), and -j giving the same run at any number.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "export/export_options.h"
#include "export/exported.h"
#include "sample_files.h"
#include "support/test_support.h"

namespace glymr {
namespace {

namespace fs = std::filesystem;
using testing::Exported;
using testing::run_exporter;
using testing::TempDir;

// One operand that cannot be opened and the reason expected for it. The operand comes from a
// function because its path lies in the scratch folder, which exists only once the test runs.
struct UnopenedCase {
    std::string name;
    std::function<std::string(const TempDir&)> arrange;  // gives the operand
    std::string reason;                                  // the whole line after "glymr-export: OPERAND: "
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnopenedCase. Without it a failing case would be printed as raw bytes of the struct.
void PrintTo(const UnopenedCase& c, std::ostream* out)
{
    *out << c.name;
}

class Unopened : public ::testing::TestWithParam<UnopenedCase> {};

TEST_P(Unopened, IsOneLineThatSaysWhy)
{
    TempDir dir;
    const std::string operand = GetParam().arrange(dir);
    const Exported result = run_exporter({operand, "--out", (dir / "out").string()});
    EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
    // The whole of the error output is compared, so a second line or a changed prefix fails too.
    EXPECT_EQ(result.err, "glymr-export: " + operand + ": " + GetParam().reason + "\n");
    EXPECT_EQ(result.out, "");
    // The output folder must not be made for an operand that gives nothing to put in it.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Operands, Unopened,
    ::testing::Values(UnopenedCase{"Missing", [](const TempDir& dir) { return (dir / "ABSENT.WC1").string(); },
                                   "Unable to open file: No such file or directory"},
                      UnopenedCase{"Folder",
                                   [](const TempDir& dir) {
                                       fs::create_directory(dir / "GAME");
                                       return (dir / "GAME").string();
                                   },
                                   "a folder, not a data file (--recursive exports every file under it)"},
                      UnopenedCase{"Fifo",
                                   [](const TempDir& dir) {
                                       // A plain blocking open of a FIFO for reading waits for a
                                       // writer, and none comes here. An exporter that did so
                                       // would hang instead of giving the message.
                                       EXPECT_EQ(mkfifo((dir / "PIPE.WC1").c_str(), 0600), 0);
                                       return (dir / "PIPE.WC1").string();
                                   },
                                   "Unable to open file: not a regular file: a FIFO"},
                      UnopenedCase{"Device", [](const TempDir&) { return std::string("/dev/null"); },
                                   "Unable to open file: not a regular file: a character device"},
                      UnopenedCase{"LinkToNothing",
                                   [](const TempDir& dir) {
                                       // The target is never created. The expected reason is the
                                       // same as for a missing file, so a link named as an operand
                                       // is judged by what it leads to.
                                       fs::create_symlink(dir / "gone", dir / "LINK.WC1");
                                       return (dir / "LINK.WC1").string();
                                   },
                                   "Unable to open file: No such file or directory"}),
    [](const auto& info) { return info.param.name; });

// Every sample kind, some twice and deeper down, beside what a game folder
// also holds: a file without sprites, a FIFO, a link that loops back up and
// one that leads out of the tree to a data file there.
struct Tree {
    // Must be declared before top, whose initialiser uses it; members are initialised in the order
    // of their declaration.
    TempDir dir;
    fs::path top = dir / "game";

    Tree()
    {
        fs::create_directories(top / "art" / "ships");
        fs::create_directories(top / "docs");
        fs::create_directories(dir / "elsewhere");
        // The copies below need FIGHTER.WC1 and SHIPS.PAK to be among these samples, so this loop
        // has to come first.
        for (const samples::SampleFile& sample : samples::make_sample_files())
            testing::write_file(top / "art" / sample.name, sample.contents.bytes);
        // The same file name one folder deeper: its pictures must land in art/ships/FIGHTER and
        // not mix with those of art/FIGHTER.
        fs::copy_file(top / "art" / "FIGHTER.WC1", top / "art" / "ships" / "FIGHTER.WC1");
        fs::copy_file(top / "art" / "SHIPS.PAK", dir / "elsewhere" / "OUTSIDE.PAK");
        testing::write_file(top / "docs" / "README.TXT", {'h', 'i', '\n'});
        EXPECT_EQ(mkfifo((top / "docs" / "PIPE").c_str(), 0600), 0);
        // The target is read from the link's own folder, so ".." in art/ships means art. A walk
        // that followed it would meet ships/up again and again.
        fs::create_directory_symlink("..", top / "art" / "ships" / "up");
        // It leads to a real data file, so a walk that followed it would export an eighth file and
        // change the totals.
        fs::create_symlink(dir / "elsewhere" / "OUTSIDE.PAK", top / "OUTSIDE.PAK");
    }
};

TEST(RecursiveExport, WritesEveryFileWithSpritesAndCountsTheRest)
{
    Tree tree;
    const fs::path out = tree.dir / "out";
    const Exported result = run_exporter({tree.top.string(), "--recursive", "--out", out.string(), "-j", "2"});
    EXPECT_EQ(result.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(result.err, "");
    const std::string art = tree.top.string() + "/art/";
    const std::string into = out.string() + "/art/";
    // The lines come in path order although two jobs run, with capitals before "ships". The
    // pictures add up as 43 + 33 + 26 + 32 + 20 + 16 + 32 = 202. README.TXT is the file without
    // sprites; PIPE, up and OUTSIDE.PAK are the three entries passed over.
    EXPECT_EQ(result.out, art + "CAPSHIP.WC2: WC2 capship, 43 pictures in " + into + "CAPSHIP/\n" + art +
                              "CHUNKS.IFF: Privateer/Armada IFF, 33 pictures in " + into + "CHUNKS/\n" + art +
                              "COCKPIT.WC1: WC1 cockpit, 26 pictures in " + into + "COCKPIT/\n" + art +
                              "FIGHTER.WC1: WC1 fighter, 32 pictures in " + into + "FIGHTER/\n" + art +
                              "SHIPS.PAK: Privateer PAK, 20 pictures in " + into + "SHIPS/\n" + art +
                              "SPRITES.SHP: Privateer/Armada SHP, 16 pictures in " + into + "SPRITES/\n" + art +
                              "ships/FIGHTER.WC1: WC1 fighter, 32 pictures in " + into + "ships/FIGHTER/\n" +
                              "7 files exported, 202 pictures; 1 file without sprites, "
                              "3 entries passed over (links, FIFOs, devices)\n");
    // Nothing for the file without sprites, nothing through the links.
    EXPECT_EQ(testing::names_in(out), (std::vector<std::string>{"art"}));
    EXPECT_FALSE(fs::exists(out / "art" / "ships" / "up"));
}

// Every file under `folder` by its path inside it, with its bytes.
std::map<std::string, testing::Bytes> contents_of(const fs::path& folder)
{
    std::map<std::string, testing::Bytes> files;
    // The iterator does not follow links to folders by default. Keys are relative to the folder,
    // so that exports made under different names can be compared.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).string()] = testing::read_file(entry);
    return files;
}

TEST(RecursiveExport, GivesTheSameFoldersAndLinesAtAnyNumberOfJobs)
{
    Tree tree;
    // Runs the exporter on the same tree with the given number of jobs, into a folder of its own
    // such as out1 or out4, and gives its output with the folder's files.
    const auto run_with = [&](const std::string& jobs) {
        const fs::path out = tree.dir / ("out" + jobs);
        Exported result = run_exporter({tree.top.string(), "--recursive", "--out", out.string(), "-j", jobs});
        // The lines name the folder; the rest of each must be the same.
        for (std::size_t at = result.out.find(out.string()); at != std::string::npos;
             at = result.out.find(out.string()))
            result.out.replace(at, out.string().size(), "OUT");
        return std::pair{result, contents_of(out)};
    };
    const auto [one, one_files] = run_with("1");
    const auto [four, four_files] = run_with("4");
    EXPECT_EQ(one.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(four.status, one.status);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    // 202 pictures, and two manifests for each of the 7 exported files, make 216.
    EXPECT_EQ(one_files.size(), 202u + 7 * 2);
    // EXPECT_TRUE, because EXPECT_EQ would try to print the bytes of the files when they differ.
    EXPECT_TRUE(four_files == one_files) << "the folders differ";
}

TEST(SeveralFiles, AFileThatFailsAmongOthersIsToldInItsPlace)
{
    Tree tree;
    const std::string art = (tree.top / "art").string();
    const fs::path out = tree.dir / "out";
    // The missing file stands between two good ones, so the run must go on after it and still
    // report the good ones in the order given.
    const Exported result = run_exporter(
        {art + "/SHIPS.PAK", art + "/MISSING.WC1", art + "/SPRITES.SHP", "-j", "3", "--out", out.string()});
    EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
    EXPECT_EQ(result.err, "glymr-export: " + art + "/MISSING.WC1: Unable to open file: No such file or directory\n");
    // Files named one by one get folders straight under --out, without the art/ that a walk would
    // keep. The total is 20 + 16 = 36.
    EXPECT_EQ(result.out, art + "/SHIPS.PAK: Privateer PAK, 20 pictures in " + out.string() + "/SHIPS/\n" + art +
                              "/SPRITES.SHP: Privateer/Armada SHP, 16 pictures in " + out.string() + "/SPRITES/\n" +
                              "2 files exported, 36 pictures; 1 file failed\n");
}

TEST(JobsOption, TakesAWholeNumberOfJobs)
{
    // 0 and 257 lie just outside the range 1..256; the other two are not numbers at all.
    for (const std::string bad : {"0", "257", "x", ""}) {
        // The test creates no such file. That the error is about -j alone shows that the options
        // are checked before an operand is opened.
        const Exported result = run_exporter({"FIGHTER.WC1", "-j", bad});
        EXPECT_EQ(result.status, EXPORT_BAD_COMMAND_LINE) << bad;
        EXPECT_EQ(result.err, "glymr-export: -j needs a whole number 1..256\nTry 'glymr-export --help'.\n") << bad;
    }
}

}  // namespace
}  // namespace glymr
