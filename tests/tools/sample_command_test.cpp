// The glymr-samples command line: the files go where --out says, nothing
// is overwritten without --force, and help, version and mistakes write
// nothing at all.
#include "sample_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>
#include <tuple>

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

// Calls the command as a function with string streams in place of the console, so its text can be
// compared whole. The samples:: in the call reaches the command and not this wrapper of the same
// name.
SamplesRun run_samples(const std::vector<std::string>& args, const volatile std::sig_atomic_t* stop = nullptr)
{
    std::ostringstream out;
    std::ostringstream err;
    SamplesRun run;
    run.status = samples::run_samples(args, Console{out}, Console{err}, stop);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Listed by hand and not taken from make_sample_files(), so a sample added to the generator needs
// its name here too, and the counts of 6 in the stop test changed.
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
    // The two changes catch different mistakes: the 7 in SHIPS.PAK would be lost if the second run
    // overwrote, and CHUNKS.IFF would come back if it wrote only the files that are absent.
    std::filesystem::remove(folder / "CHUNKS.IFF");
    const SamplesRun second = run_samples({"--out=" + folder.string()});
    EXPECT_EQ(second.status, samples::SAMPLES_NOT_WRITTEN);
    EXPECT_EQ(second.out, "");
    // FIGHTER.WC1 is named although it still holds what the first run wrote: a file is in the way
    // by existing, whatever its bytes.
    EXPECT_EQ(second.err, "glymr-samples: " + (folder / "FIGHTER.WC1").string() +
                              " already exists; nothing written (--force replaces the samples)\n");
    EXPECT_EQ(read_file(folder / "SHIPS.PAK"), (Bytes{7}));
    EXPECT_FALSE(std::filesystem::exists(folder / "CHUNKS.IFF"));

    const SamplesRun forced = run_samples({"--force", "--out", folder.string()});
    EXPECT_EQ(forced.status, samples::SAMPLES_WRITTEN);
    for (const samples::SampleFile& file : expected)
        EXPECT_TRUE(read_file(folder / file.name) == file.contents.bytes) << file.name;
}

// Each sample takes its turn as the file in the way. With only CHUNKS.IFF there, a command that
// looked at each file just before writing it would leave others behind before it failed, so the
// inner loop demands that nothing but the planted file exists.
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
    // Help and version answer on the output with status 0, mistakes on the error stream with
    // status 2, and the other stream stays empty. The first argument labels a failure, so a case
    // needs at least one.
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

// Every file in `folder` is a whole sample, and nothing else is there.
void expect_whole_samples_only(const std::filesystem::path& folder)
{
    static const std::vector<samples::SampleFile> expected = samples::make_sample_files();
    for (const std::string& name : names_in(folder)) {
        const auto sample = std::find_if(expected.begin(), expected.end(),
                                         [&](const samples::SampleFile& file) { return file.name == name; });
        // Has to end the helper before sample is dereferenced below; it returns from here only,
        // and the calling test goes on.
        ASSERT_NE(sample, expected.end()) << name << " is no sample";
        EXPECT_TRUE(read_file(folder / name) == sample->contents.bytes) << name << " is cut off";
    }
}

TEST(SampleCommand, AStopSignalEndsTheRunBetweenTwoWholeFiles)
{
    // Set before the run begins, so the command finds it at its first look and the count is 0 on
    // every machine. The status is 128 plus the signal's number: 130 for SIGINT, 143 for SIGTERM.
    const volatile std::sig_atomic_t stop = SIGINT;
    TempDir dir;
    const SamplesRun stopped = run_samples({"--out", dir.path().string()}, &stop);
    EXPECT_EQ(stopped.status, 130);
    EXPECT_EQ(stopped.err, "glymr-samples: interrupted after 0 of 6 files, each of them whole\n");
    EXPECT_TRUE(names_in(dir.path()).empty());

    // The real program, stopped at several moments of its run: most of it
    // draws the files, the last few milliseconds write them.
    for (const auto& [signal, status, delays] :
         {std::tuple{SIGINT, 130, std::vector<int>{0, 80, 95, 100, 105, 110, 115, 130}},
          std::tuple{SIGTERM, 143, std::vector<int>{100}}}) {
        // A slower or faster machine only moves where the signal lands. What is checked holds for
        // whatever number of files was done, so the delays decide how much is covered and not
        // whether the test passes.
        for (const int milliseconds : delays) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " after " + std::to_string(milliseconds) + " ms");
            TempDir run_dir;
            Spawned program(GLYMR_SAMPLES_BINARY, {"--force"}, run_dir.path());
            // The delay counts from here. Sent before the program handles it, the signal would end
            // the process by its default action, with no message to compare.
            ASSERT_TRUE(wait_until_handled(program.pid(), signal)) << "the program ended early";
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            kill(program.pid(), signal);
            const RunResult result = program.finish(60);
            // Counted in the folder and not read from the message, so the message is held to what
            // is on disk: three files there must be told as 3 of 6.
            const std::size_t written = names_in(run_dir.path()).size();
            // A signal after the last file ends the run all the same.
            EXPECT_TRUE(result.exit_status == status || (result.exit_status == 0 && written == 6)) << result.err;
            if (written < 6) {
                EXPECT_EQ(result.err, "glymr-samples: interrupted after " + std::to_string(written) +
                                          " of 6 files, each of them whole\n");
            }
            expect_whole_samples_only(run_dir.path());
        }
    }
}

TEST(SampleCommand, AFileSizeLimitIsReportedForItsFileAndLeavesNothing)
{
    TempDir dir;
    ChildSettings limited;
    limited.file_size_limit = 20000;  // less than FIGHTER.WC1, the first
    const RunResult result = run_program(GLYMR_SAMPLES_BINARY, {}, dir.path(), limited);
    EXPECT_EQ(result.exit_status, samples::SAMPLES_NOT_WRITTEN);
    // The ./ comes from the default folder. POSIX also raises SIGXFSZ for a write past the limit,
    // which by default kills the process, so a message and a status here mean the run outlived it.
    EXPECT_EQ(result.err, "glymr-samples: cannot write ./FIGHTER.WC1: File too large\n");
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(SampleCommand, TemporaryFilesAKilledRunLeftAreRemovedAndSaid)
{
    TempDir dir;
    // The two names differ only in the file they belong to. The one with a sample's name is
    // cleared away, the one for notes.txt must survive with its bytes, and neither stops a run
    // without --force.
    const std::string stale = ".FIGHTER.WC1-0123456789ab.tmp";
    const std::string others = ".notes.txt-0123456789ab.tmp";
    write_file(dir / stale, {1});
    write_file(dir / others, {2});
    const SamplesRun run = run_samples({"--out", dir.path().string()});
    EXPECT_EQ(run.status, samples::SAMPLES_WRITTEN) << run.err;
    EXPECT_EQ(run.err, "glymr-samples: warning: removed 1 temporary file that a killed run left in " +
                           dir.path().string() + ": " + stale + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / stale));
    EXPECT_EQ(read_file(dir / others), Bytes{2});
}

}  // namespace
}  // namespace glymr::testing
