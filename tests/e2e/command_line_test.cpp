// The real glymr binary, run as a user would, on command lines that end
// before the viewer opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/test_support.h"

namespace glymr {
namespace {

const std::string BANNER =
    "Welcome to Glymmer v4 (32bit)               23-Aug-1999\n"
    "Displays most WC1, WC2, Academy, Armada and Privateer graphics.\n\n";

TEST(CommandLine, WithoutArgumentsShowsTheUsageAndExitsWith1)
{
    testing::TempDir dir;
    auto result = testing::run_glymr({}, dir.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, BANNER +
                              "You must supply a filename with extension as an argument.  The save\n"
                              "filename base (first 5 chars) is optional.\n"
                              "Syntax : \n"
                              "         GLYMR <filename.ext> [save filename base]\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Everything that cannot be loaded ends with the loader's message alone and
// status 255, also when a too-long snapshot base was given.
TEST(CommandLine, NamesThatCannotBeLoadedExitWith255)
{
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "folder.wc1");
    ASSERT_EQ(mkfifo((dir / "pipe.wc1").c_str(), 0600), 0);
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"missing.wc1", "MISSING.WC1"},
        {"folder.wc1", "FOLDER.WC1"},
        {"pipe.wc1", "PIPE.WC1"},
        {"/dev/zero", "/DEV/ZERO"},
    };
    for (const auto& c : cases) {
        auto result = testing::run_glymr({c.name, "toolong"}, dir.path(), "", 20);
        EXPECT_EQ(result.exit_status, 255) << c.name;
        EXPECT_EQ(result.out, BANNER + "Unable to open file " + c.shown + "\n") << c.name;
    }
}

}  // namespace
}  // namespace glymr
