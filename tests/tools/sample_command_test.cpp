// The glymr-samples command line: the files go where --out says, nothing
// is overwritten without --force, and help, version and mistakes write
// nothing at all.
#include "sample_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "glymr_version.h"
#include "sample_files.h"
#include "support/test_support.h"

namespace glymr::testing {
namespace {

struct SamplesRun {
    int status = -1;
    std::string out;
    std::string err;
};

SamplesRun run_samples(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    SamplesRun run;
    run.status = samples::run_samples(args, Console{out}, Console{err});
    run.out = out.str();
    run.err = err.str();
    return run;
}

const std::vector<std::string> SAMPLE_NAMES = {"FIGHTER.WC1", "CAPSHIP.WC2", "COCKPIT.WC1",
                                               "SHIPS.PAK",   "SPRITES.SHP", "CHUNKS.IFF"};

TEST(SampleCommand, WritesEverySampleIntoTheFolderAndRefusesToOverwriteWithoutForce)
{
    TempDir dir;
    const std::filesystem::path folder = dir / "new" / "samples";
    const SamplesRun first = run_samples({"--out", folder.string()});
    ASSERT_EQ(first.status, samples::SAMPLES_WRITTEN) << first.err;
    EXPECT_EQ(first.err, "");
    const std::vector<samples::SampleFile> expected = samples::make_sample_files();
    for (const samples::SampleFile& file : expected)
        EXPECT_TRUE(read_file(folder / file.name) == file.contents.bytes) << file.name;
    EXPECT_NE(first.out.find((folder / "FIGHTER.WC1").string() + ": "), std::string::npos);

    // One file changed by the user: a second run writes nothing at all.
    write_file(folder / "SHIPS.PAK", {7});
    std::filesystem::remove(folder / "CHUNKS.IFF");
    const SamplesRun second = run_samples({"--out=" + folder.string()});
    EXPECT_EQ(second.status, samples::SAMPLES_NOT_WRITTEN);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "glymr-samples: " + (folder / "FIGHTER.WC1").string() +
                              " already exists; nothing written (--force replaces the samples)\n");
    EXPECT_EQ(read_file(folder / "SHIPS.PAK"), (Bytes{7}));
    EXPECT_FALSE(std::filesystem::exists(folder / "CHUNKS.IFF"));

    const SamplesRun forced = run_samples({"--force", "--out", folder.string()});
    EXPECT_EQ(forced.status, samples::SAMPLES_WRITTEN);
    for (const samples::SampleFile& file : expected)
        EXPECT_TRUE(read_file(folder / file.name) == file.contents.bytes) << file.name;
}

TEST(SampleCommand, AFileInTheWayOfAnySampleKeepsAllFromBeingWritten)
{
    for (const std::string& name : SAMPLE_NAMES) {
        TempDir dir;
        write_file(dir / name, {1});
        EXPECT_EQ(run_samples({"--out", dir.path().string()}).status, samples::SAMPLES_NOT_WRITTEN) << name;
        for (const std::string& other : SAMPLE_NAMES)
            EXPECT_EQ(std::filesystem::exists(dir / other), other == name) << name << " then " << other;
    }
}

TEST(SampleCommand, HelpVersionAndMistakesWriteNothing)
{
    const std::string try_help = "Try 'glymr-samples --help'.\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, usage_text(samples::SAMPLES_COMMAND_LINE), ""},
        {{"-h"}, 0, usage_text(samples::SAMPLES_COMMAND_LINE), ""},
        {{"--version"}, 0, "glymr-samples (Glymmer) " + std::string(PROGRAM_VERSION) + "\n", ""},
        {{"samples"}, 2, "", "glymr-samples: unexpected argument 'samples' (the folder goes after --out)\n" + try_help},
        {{"--fast"}, 2, "", "glymr-samples: unknown option '--fast'\n" + try_help},
        // It takes no operands: "--" and "-" are options, not the end of them or a file.
        {{"--"}, 2, "", "glymr-samples: unknown option '--'\n" + try_help},
        {{"-"}, 2, "", "glymr-samples: unknown option '-'\n" + try_help},
        {{"--out"}, 2, "", "glymr-samples: --out needs a value\n" + try_help},
        {{"--out="}, 2, "", "glymr-samples: --out needs a folder\n" + try_help},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Run in the scratch folder, where the default --out would write.
        const RunResult result = run_program(GLYMR_SAMPLES_BINARY, c.args, dir.path());
        EXPECT_EQ(result.exit_status, c.status) << c.args[0];
        EXPECT_EQ(result.out, c.out) << c.args[0];
        EXPECT_EQ(result.err, c.err) << c.args[0];
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.args[0];
    }
}

TEST(SampleCommand, WritesIntoTheCurrentFolderByDefault)
{
    TempDir dir;
    const RunResult result = run_program(GLYMR_SAMPLES_BINARY, {}, dir.path());
    EXPECT_EQ(result.exit_status, 0) << result.err;
    for (const std::string& name : SAMPLE_NAMES) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

}  // namespace
}  // namespace glymr::testing
