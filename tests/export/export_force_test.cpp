// --force over an earlier export: the pictures its manifest listed and this
// run does not write again go, and nothing else in the folder does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/sprite_file_fixtures.h"
#include "export/exported.h"
#include "export/png_read.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Exported;
using testing::run_exporter;

class ExportForce : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::write_file(dir_ / "FIGHTER.WC1", testing::fighter_file(5).bytes);
        // Someone's own files beside the pictures.
        std::filesystem::create_directories(out());
        testing::write_file(out() / "notes.txt", {1});
        testing::write_file(out() / "FIGHTER_0099.png", {2});
    }

    Exported run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {(dir_ / "FIGHTER.WC1").string(), "--out", out().string()});
        return run_exporter(args);
    }
    std::filesystem::path out() const { return dir_ / "out"; }
    std::string summary(const std::string& bracket) const
    {
        return (dir_ / "FIGHTER.WC1").string() + ": WC1 fighter, 7 pictures in " + out().string() + "/" + bracket +
               "\n";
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
    std::filesystem::create_directories(out() / "manifest.csv");
    const Exported result = run({"--force"});
    EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
    EXPECT_TRUE(std::filesystem::exists(out() / "FIGHTER_0007.png"));
    EXPECT_EQ(result.out, summary(""));
}

}  // namespace
}  // namespace glymr
