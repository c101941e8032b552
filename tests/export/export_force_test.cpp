// --force over an earlier export: once the run is complete, the pictures
// its manifest listed and this run does not write again go, and nothing
// else in the folder does, whatever was planted there or however the run
// is stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/picture_names.h"
#include "support/sprite_file_fixtures.h"
#include "export/exported.h"
#include "export/png_read.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Exported;
using testing::run_exporter;

// Every test gets a fresh folder with a small fighter file, which exports as 7 pictures, or 8 with
// --scan, and an out folder that already holds two files of someone's own. run() exports into that
// folder, and the tests then compare the summary line and the files left on disk.
class ExportForce : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::write_file(dir_ / "FIGHTER.WC1", testing::fighter_file(5).bytes);
        plant_own_files();
    }

    Exported run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {(dir_ / "FIGHTER.WC1").string(), "--out", out().string()});
        return run_exporter(args);
    }
    std::filesystem::path out() const { return dir_ / "out"; }
    std::string summary(const std::string& bracket) const
    {
        // The bracket follows the slash directly, so a caller passes it with its leading space, or
        // empty when no removal is to be reported.
        return (dir_ / "FIGHTER.WC1").string() + ": WC1 fighter, 7 pictures in " + out().string() + "/" + bracket +
               "\n";
    }

    // Someone's own files beside the pictures.
    void plant_own_files() const
    {
        std::filesystem::create_directories(out());
        testing::write_file(out() / "notes.txt", {1});
        // Named like one of the exporter's pictures, though these runs write no number 99: the
        // name alone must not get it removed.
        testing::write_file(out() / "FIGHTER_0099.png", {2});
    }

    void expect_own_files_untouched() const
    {
        EXPECT_EQ(testing::read_file(out() / "notes.txt"), (testing::Bytes{1}));
        EXPECT_EQ(testing::read_file(out() / "FIGHTER_0099.png"), (testing::Bytes{2}));
    }

    testing::TempDir dir_;
};

// After --scan (8 pictures), the run without it writes 7: the eighth goes.
TEST_F(ExportForce, RemovesThePictureOfAScanRunThatIsNotWrittenAgain)
{
    ASSERT_EQ(run({"--scan", "--force"}).status, EXPORT_ALL_WRITTEN);
    // Without this, the check further down that number 7 is gone could pass because it was never
    // written.
    ASSERT_TRUE(std::filesystem::exists(out() / "FIGHTER_0007.png"));

    const Exported again = run({"--force"});
    EXPECT_EQ(again.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, summary(" (1 picture of the earlier export removed)"));
    EXPECT_FALSE(std::filesystem::exists(out() / "FIGHTER_0007.png"));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(testing::read_png(out() / ("FIGHTER_000" + std::to_string(i) + ".png")).error, "") << i;
    expect_own_files_untouched();

    // Once nothing is left over, nothing more is said.
    EXPECT_EQ(run({"--force"}).out, summary(""));
}

// Both runs number their pictures alike, but a removal goes by the whole file name: none of the
// seven .png names is written again, so all seven go, while FIGHTER_0099.png, which the manifest
// does not list, stays.
TEST_F(ExportForce, AnotherFormatReplacesThePicturesOfTheFirst)
{
    ASSERT_EQ(run({}).status, EXPORT_ALL_WRITTEN);
    const Exported bmp = run({"--force", "--format", "bmp"});
    EXPECT_EQ(bmp.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(bmp.out, summary(" (7 pictures of the earlier export removed)"));
    for (int i = 0; i < 7; ++i) {
        const std::string stem = "FIGHTER_000" + std::to_string(i);
        EXPECT_FALSE(std::filesystem::exists(out() / (stem + ".png"))) << stem;
        EXPECT_TRUE(std::filesystem::exists(out() / (stem + ".bmp"))) << stem;
    }
    expect_own_files_untouched();
}

// A manifest can be edited or planted: only plain picture files inside the
// folder itself are ever removed.
TEST_F(ExportForce, RemovesNothingAManifestNamesOutsideTheFolderOrThatIsNoPlainPicture)
{
    testing::write_file(dir_ / "outside.png", {3});
    std::filesystem::create_directories(out() / "sub");
    testing::write_file(out() / "sub" / "inner.png", {4});
    std::filesystem::create_directories(out() / "folder.png");
    std::filesystem::create_symlink(dir_ / "outside.png", out() / "link.png");
    testing::write_file(out() / "keep.txt", {5});
    const std::vector<std::string> listed = {"../outside.png", "sub/inner.png", "folder.png", "link.png",
                                             "keep.txt",       (dir_ / "outside.png").string()};
    std::ofstream manifest(out() / "manifest.json");
    manifest << "[";
    // These rows hold the picture name alone; whole rows of a real export are tried in
    // ExportForcePlanted below.
    for (std::size_t i = 0; i < listed.size(); ++i) manifest << (i ? "," : "") << "{\"picture\": \"" << listed[i] << "\"}";
    manifest << "]\n";
    manifest.close();

    const Exported result = run({"--force"});
    EXPECT_EQ(result.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(result.out, summary(""));
    EXPECT_EQ(testing::read_file(dir_ / "outside.png"), (testing::Bytes{3}));
    EXPECT_EQ(testing::read_file(out() / "sub" / "inner.png"), (testing::Bytes{4}));
    EXPECT_TRUE(std::filesystem::is_directory(out() / "folder.png"));
    EXPECT_TRUE(std::filesystem::is_symlink(out() / "link.png"));
    EXPECT_EQ(testing::read_file(out() / "keep.txt"), (testing::Bytes{5}));
    expect_own_files_untouched();
}

// Three ways to be unreadable: no JSON at all, an object where the array of rows belongs, and an
// array whose rows are of the wrong type. Two of them name FIGHTER_0099.png, so a lenient reader
// would take someone's own file.
TEST_F(ExportForce, AnUnreadableManifestListsNothing)
{
    for (const std::string& text : {std::string("not json"), std::string("{\"picture\": \"FIGHTER_0099.png\"}"),
                                    std::string("[{\"picture\": 7}, \"FIGHTER_0099.png\"]")}) {
        SCOPED_TRACE(text);
        std::ofstream(out() / "manifest.json") << text;
        EXPECT_EQ(run({"--force"}).status, EXPORT_ALL_WRITTEN);
        expect_own_files_untouched();
    }
}

// While a new manifest could not be written, the earlier pictures stay.
TEST_F(ExportForce, KeepsTheEarlierPicturesWhenTheManifestsAreNotWritten)
{
    ASSERT_EQ(run({"--scan"}).status, EXPORT_ALL_WRITTEN);
    std::filesystem::remove(out() / "manifest.csv");
    // A directory under the manifest's name makes writing that file fail, even for root, whom file
    // permissions would not stop.
    std::filesystem::create_directories(out() / "manifest.csv");
    const Exported result = run({"--force"});
    EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
    EXPECT_TRUE(std::filesystem::exists(out() / "FIGHTER_0007.png"));
    EXPECT_EQ(result.out, summary(""));
}

// The stop flag set at one moment of a run, as the handler of Ctrl+C sets
// it: the progress bar's clock is read once as the pictures start and once
// after each, so its reading number `moment` (counted from 0) comes after
// that many pictures.
struct StopMoment {
    std::string description;
    int moment;
};

// Calls run_export in this process rather than through run_exporter, to hand it a clock and a stop
// flag of the test's own. Even a stop after the seventh and last picture must hold back the
// removal of the earlier FIGHTER_0007.png.
TEST_F(ExportForce, CtrlCAtAnyMomentRemovesNoEarlierPicture)
{
    for (const StopMoment& stop : std::vector<StopMoment>{
             {"before the first picture", 0}, {"after the first", 1}, {"midway", 4}, {"after the last", 7}}) {
        SCOPED_TRACE(stop.description);
        // An earlier export of 8 pictures at scale 2: none of them is what
        // the run at scale 1 writes, so each one rewritten shows.
        std::filesystem::remove_all(out());
        plant_own_files();
        ASSERT_EQ(run({"--scan", "--scale", "2"}).status, EXPORT_ALL_WRITTEN);
        std::map<std::string, testing::Bytes> earlier;
        for (const std::string& name : testing::names_in(out())) earlier[name] = testing::read_file(out() / name);

        volatile std::sig_atomic_t flag = 0;
        int readings = 0;
        const auto clock = [&] {
            // With moment 4, readings 0 to 3 pass and the fifth, number 4, sets the flag, when
            // four pictures are written. The returned time never moves on, so the outcome depends
            // on the count of readings and not on the machine's speed.
            if (readings++ == stop.moment) flag = SIGINT;
            return std::chrono::steady_clock::time_point{};
        };
        std::ostringstream said, errors;
        PosixFileSystem fs;
        const int status = run_export({(dir_ / "FIGHTER.WC1").string(), "--out", out().string(), "--force"},
                                      ExportStreams{said, errors, true, clock, &flag}, fs);
        // 130, the status a shell gives for a program ended by Ctrl+C, also when all seven
        // pictures were done.
        EXPECT_EQ(status, 128 + SIGINT);

        // Every earlier picture is still there, those not written again as they were.
        std::size_t rewritten = 0;
        for (const auto& [name, bytes] : earlier) {
            if (!name.ends_with(".png")) continue;
            ASSERT_TRUE(std::filesystem::exists(out() / name)) << name;
            // Scale 1 against scale 2 gives different bytes, so a difference marks a picture this
            // run wrote; FIGHTER_0099.png counts as unchanged.
            if (testing::read_file(out() / name) != bytes) ++rewritten;
        }
        EXPECT_EQ(rewritten, static_cast<std::size_t>(stop.moment));
        // The new manifest lists just the pictures this run finished: an empty array for a stop
        // before the first.
        EXPECT_EQ(nlohmann::json::parse(testing::read_file(out() / "manifest.json")).size(),
                  static_cast<std::size_t>(stop.moment));
        EXPECT_EQ(testing::names_in(out()).size(), earlier.size()) << "a temporary file left";
        EXPECT_EQ(said.str().find("removed"), std::string::npos) << said.str();
        // At moment 7 no picture is missing, so nothing is reported and only the status tells of
        // the stop.
        EXPECT_EQ(errors.str(), stop.moment == 7 ? ""
                                                 : "glymr-export: " + (dir_ / "FIGHTER.WC1").string() +
                                                       ": interrupted after " + std::to_string(stop.moment) +
                                                       " of 7 pictures; the manifests list those written\n");
        expect_own_files_untouched();
    }
}

// What a folder holds, but for the manifests that --force replaces: each
// entry's kind, and a regular file's bytes or a link's target.
std::map<std::string, std::string> state_of(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        // Names are relative to the folder given, so this matches only when that folder is the
        // parent of out. A planted link or FIFO under these names is left out too.
        if (name == "out/manifest.json" || name == "out/manifest.csv") continue;
        // symlink_status describes the link itself; following it would record the target's kind
        // instead.
        const std::filesystem::file_type type = entry.symlink_status().type();
        // The kind comes first so that an empty file and a directory differ. A FIFO gets its kind
        // only, since opening it to read would block.
        std::string what = std::to_string(static_cast<int>(type)) + ":";
        if (type == std::filesystem::file_type::regular) {
            const testing::Bytes bytes = testing::read_file(entry.path());
            what.append(bytes.begin(), bytes.end());
        } else if (type == std::filesystem::file_type::symlink) {
            what += std::filesystem::read_symlink(entry.path()).string();
        }
        state[name] = what;
    }
    return state;
}

const testing::Bytes OWN = {'o', 'w', 'n'};

// A folder laid out before `--force` exports its data file into it, with a
// manifest.json whose rows are whole rows of a real export, each naming one
// of `listed`.
struct PlantedFolder {
    std::string description;
    // Its stem begins the names of the run's pictures, so it also settles which listed names could
    // be the exporter's.
    std::string data_file;  // inside the folder
    std::vector<std::string> listed;
    // Plants the rest in the folder `out`; may change the manifest's rows,
    // or make it null to plant a manifest.json of its own.
    std::function<void(const std::filesystem::path& out, nlohmann::json& manifest)> plant;
    // Paths from the parent of out, as state_of gives them; their number is also the count
    // expected in the summary line.
    std::vector<std::string> removed;  // all else stays as it was
};

void plant_own_files(const std::filesystem::path& out, const std::vector<std::string>& names)
{
    for (const std::string& name : names) testing::write_file(out / name, OWN);
}

// Each entry is one folder with its manifest and the files that must go from it. The names with a
// NUL are built with their length, 16 and 14 characters, because a plain literal would end at the
// NUL. Cut there, the first of them would name the data file itself, FIGHTER.WC1.
std::vector<PlantedFolder> planted_folders()
{
    // Each departs from the form the exporter uses, which is stem, underscore, number of at least
    // four digits and extension: FIGHTER_9.png has too few digits, while FIGHTER_00009.png is
    // padded beyond four, unlike the true five-digit 12345 in the first case below. The last
    // number is too large for 64 bits.
    const std::vector<std::string> not_its_names = {
        "notes.png",        "FIGHTER.png",         "FIGHTER_9.png",     "FIGHTER_00009.png", "FIGHTER_0009.PNG",
        "fighter_0009.png", "FIGHTER_0009.png.png", "FIGHTER_0009.gif", "FIGHTER_+009.png",  "FIGHTER_-009.png",
        "FIGHTER_sheet.png", "OTHER_0009.png",     "FIGHTER_0009 .png", "FIGHTER_99999999999999999999.png"};
    return {
        {"names the exporter gives, left from an earlier export",
         "FIGHTER.WC1",
         {"FIGHTER_0009.png", "FIGHTER_0009.bmp", "FIGHTER_12345.png", "FIGHTER_0003.png"},
         [](const std::filesystem::path& out, nlohmann::json&) {
             // FIGHTER_0003.png is listed as well, but the run writes it again as one of its
             // pictures 0 to 6, so three go and not four; notes.txt is not listed.
             plant_own_files(out, {"FIGHTER_0009.png", "FIGHTER_0009.bmp", "FIGHTER_12345.png", "FIGHTER_0003.png",
                                   "notes.txt"});
         },
         {"out/FIGHTER_0009.png", "out/FIGHTER_0009.bmp", "out/FIGHTER_12345.png"}},
        {"a NUL in a name",
         "FIGHTER.WC1",
         {std::string("FIGHTER.WC1\0.png", 16), std::string("notes.txt\0.png", 14)},
         [](const std::filesystem::path& out, nlohmann::json&) { plant_own_files(out, {"notes.txt"}); },
         {}},
        {"names the exporter would not give",
         "FIGHTER.WC1",
         not_its_names,
         [not_its_names](const std::filesystem::path& out, nlohmann::json&) { plant_own_files(out, not_its_names); },
         {}},
        {"a control character in the names this file's pictures get",
         "FIG\x1BHTER.WC1",
         {"FIG\x1BHTER_0009.png"},
         [](const std::filesystem::path& out, nlohmann::json&) { plant_own_files(out, {"FIG\x1BHTER_0009.png"}); },
         {}},
        {"names outside the folder",
         "FIGHTER.WC1",
         {"../FIGHTER_0009.png", "sub/FIGHTER_0009.png"},
         [](const std::filesystem::path& out, nlohmann::json&) {
             testing::write_file(out.parent_path() / "FIGHTER_0009.png", OWN);
             std::filesystem::create_directory(out / "sub");
             plant_own_files(out, {"sub/FIGHTER_0009.png"});
         },
         {}},
        {"a link, a folder and a FIFO under names the exporter gives",
         "FIGHTER.WC1",
         {"FIGHTER_0009.png", "FIGHTER_0010.png", "FIGHTER_0011.png"},
         [](const std::filesystem::path& out, nlohmann::json&) {
             plant_own_files(out, {"notes.txt"});
             std::filesystem::create_symlink("notes.txt", out / "FIGHTER_0009.png");
             std::filesystem::create_directory(out / "FIGHTER_0010.png");
             plant_own_files(out, {"FIGHTER_0010.png/inside"});
             // ASSERT leaves just this lambda; the test itself goes on with the folder as far as
             // it was planted.
             ASSERT_EQ(mkfifo((out / "FIGHTER_0011.png").c_str(), 0600), 0);
         },
         {}},
        {"a hard link to someone's file under a name the exporter gives: the name goes, the file stays",
         "FIGHTER.WC1",
         {"FIGHTER_0009.png"},
         [](const std::filesystem::path& out, nlohmann::json&) {
             plant_own_files(out, {"notes.txt"});
             // Two names of one file: unlinking the picture name leaves the bytes reachable as
             // notes.txt.
             std::filesystem::create_hard_link(out / "notes.txt", out / "FIGHTER_0009.png");
         },
         {"out/FIGHTER_0009.png"}},
        {"one row that does not read: the manifest lists nothing",
         "FIGHTER.WC1",
         {"FIGHTER_0009.png", "FIGHTER_0010.png"},
         [](const std::filesystem::path& out, nlohmann::json& manifest) {
             plant_own_files(out, {"FIGHTER_0009.png", "FIGHTER_0010.png"});
             // The first row is still whole, yet its picture must stay too: one bad row voids the
             // entire manifest.
             manifest[1].erase("offset");
         },
         {}},
        {"manifest.json a link to another folder's manifest",
         "FIGHTER.WC1",
         {"FIGHTER_0009.png"},
         [](const std::filesystem::path& out, nlohmann::json& manifest) {
             plant_own_files(out, {"FIGHTER_0009.png"});
             std::ofstream(out.parent_path() / "elsewhere.json") << manifest.dump();
             // Set to null only after the dump above; it keeps the test from writing a
             // manifest.json of its own through the link.
             manifest = nullptr;
             std::filesystem::create_symlink("../elsewhere.json", out / "manifest.json");
         },
         {}},
        {"manifest.json a FIFO",
         "FIGHTER.WC1",
         {},
         [](const std::filesystem::path& out, nlohmann::json& manifest) {
             plant_own_files(out, {"FIGHTER_0009.png"});
             manifest = nullptr;
             // No process writes to this FIFO, so a run that opened it to read in the ordinary way
             // would wait until the time limit.
             ASSERT_EQ(mkfifo((out / "manifest.json").c_str(), 0600), 0);
         },
         {}},
    };
}

// The real program, so that a run waiting on a FIFO ends as a timeout.
TEST(ExportForcePlanted, RemovesOnlyPlainFilesItsManifestListsUnderNamesTheExporterGives)
{
    testing::TempDir scratch;
    testing::write_file(scratch / "FIGHTER.WC1", testing::fighter_file(5).bytes);
    ASSERT_EQ(testing::run_exporter({(scratch / "FIGHTER.WC1").string(), "--out", (scratch / "x").string()}).status,
              EXPORT_ALL_WRITTEN);
    // One whole row of a real export; the planted manifests copy it and change just the picture
    // name, so that the names and not missing fields decide the outcome.
    const nlohmann::json row = nlohmann::json::parse(testing::read_file(scratch / "x" / "manifest.json")).at(0);

    for (const PlantedFolder& folder : planted_folders()) {
        SCOPED_TRACE(folder.description);
        testing::TempDir dir;
        const std::filesystem::path out = dir / "out";
        std::filesystem::create_directory(out);
        testing::write_file(out / folder.data_file, testing::fighter_file(5).bytes);
        nlohmann::json manifest = nlohmann::json::array();
        for (const std::string& name : folder.listed) {
            manifest.push_back(row);
            manifest.back()["picture"] = name;
        }
        folder.plant(out, manifest);
        if (!manifest.is_null()) std::ofstream(out / "manifest.json") << manifest.dump();
        std::map<std::string, std::string> expected = state_of(dir.path());
        // A path that was never planted would erase nothing, so the count of 1 catches a mistyped
        // case.
        for (const std::string& name : folder.removed) EXPECT_EQ(expected.erase(name), 1u) << name;

        const testing::RunResult result = testing::run_program(
            GLYMR_EXPORT_BINARY, {"out/" + folder.data_file, "--out", "out", "--force"}, dir.path(), "", 20);
        ASSERT_FALSE(result.timed_out);
        // is_regular_file follows links, so the linked manifest is checked as well; the status
        // goes unchecked only where the name does not lead to a regular file, as when the FIFO is
        // still there.
        if (std::filesystem::is_regular_file(out / "manifest.json")) {
            EXPECT_EQ(result.exit_status, EXPORT_ALL_WRITTEN) << result.err;
        }
        const std::size_t removed = folder.removed.size();
        const std::string bracket =
            removed == 0 ? ""
                         : " (" + std::to_string(removed) + (removed == 1 ? " picture" : " pictures") +
                               " of the earlier export removed)";
        EXPECT_TRUE(result.out.ends_with(" 7 pictures in out/" + bracket + "\n")) << result.out;

        // The run's own pictures replace what was there; all else is as it was.
        std::map<std::string, std::string> after = state_of(dir.path());
        for (std::size_t i = 0; i < 7; ++i) {
            const std::string own = "out/" + picture_name(picture_stem(folder.data_file), i, PictureFormat::png);
            EXPECT_EQ(after.erase(own), 1u) << own;
            // Mostly absent before the run, so the result is not checked; FIGHTER_0003.png in the
            // first case was there with other content.
            expected.erase(own);
        }
        // One comparison of whole maps finds files lost, changed or added, a leftover temporary
        // file among them.
        EXPECT_EQ(after, expected);
    }
}

}  // namespace
}  // namespace glymr
