// What a killed run leaves is cleared by the next, and nothing else: not a
// temporary file still being written, not another program's file, not one
// of a name this program does not write there.
#include "system/stale_temporaries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "support/test_support.h"
#include "system/temporary_name.h"

namespace glymr {
namespace {

using testing::names_in;
using testing::TempDir;

// The shape that counts as temporary: a dot, the target's name, a hyphen, twelve lowercase hex
// digits and ".tmp". This one stands for the target "target".
const std::string STALE = ".target-0123456789ab.tmp";

TEST(TemporaryName, IsToldFromOtherNames)
{
    // Longer than KEPT_NAME_BYTES, so the temporary name holds only the first part of it, and that
    // part is all that can be read back.
    const std::string long_name(300, 'n');
    EXPECT_EQ(temporary_target(temporary_name("FIGHTER.WC1")), "FIGHTER.WC1");
    EXPECT_EQ(temporary_target(temporary_name(long_name)), long_name.substr(0, KEPT_NAME_BYTES));
    // Each name breaks the shape in one place: uppercase digits, eleven digits, no leading dot,
    // '_' for the hyphen, text after ".tmp", an empty target, and a target one byte over the kept
    // length.
    for (const std::string& other :
         std::vector<std::string>{".target-0123456789AB.tmp", ".target-0123456789a.tmp", "target-0123456789ab.tmp",
                                  ".target_0123456789ab.tmp", ".target-0123456789ab.tmpx", ".-0123456789ab.tmp",
                                  "." + std::string(KEPT_NAME_BYTES + 1, 'n') + "-0123456789ab.tmp"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(temporary_target(other));
    }
}

// A temporary file as a run leaves it when SIGKILL ends it halfway through
// writing out/target: a child process begins it and is killed.
void leave_killed_temporary(const std::filesystem::path& out)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OutputOptions options;
        // A file without a name would vanish with the child and leave nothing to find.
        options.temporary = TemporaryKind::named;
        OutputFile file(out / "target", SaveMode::create_new, options);
        file.write(std::string(100000, 'x'));
        // SIGKILL cannot be caught and runs no destructors, so OutputFile gets no chance to remove
        // its file, and the child never returns into the test runner.
        raise(SIGKILL);
    }
    int status = 0;
    // Once the wait is over the writer is surely gone, so the file left in the folder belongs to
    // no running process.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(names_in(out).size(), 1u);
}

// One folder's content and the names to clear for. The plant function gets an empty folder, and
// the link cases put a second entry, "kept", beside the temporary name, which must stay too.
struct Planted {
    std::string description;
    std::function<void(const std::filesystem::path& out)> plant;
    std::vector<std::string> names;  // the program's names in out/
    std::size_t removed;             // of what was planted, all else stays
};

std::vector<Planted> planted()
{
    const auto file = [](const std::string& name) {
        // The name is captured by value because the returned function runs long after the argument
        // is gone.
        return [name](const std::filesystem::path& out) { testing::write_file(out / name, {'t'}); };
    };
    return {
        {"a killed run's temporary file", leave_killed_temporary, {"target"}, 1},
        {"one of a name this program does not write there", leave_killed_temporary, {"other"}, 0},
        {"a stale one among several names", file(STALE), {"a", "target", "b"}, 1},
        {"one of a name cut to the kept length",
         file("." + std::string(KEPT_NAME_BYTES, 'n') + "-0123456789ab.tmp"),
         {std::string(300, 'n')},
         1},
        {"not a temporary name", file("target.tmp"), {"target"}, 0},
        {"the name itself", file("target"), {"target"}, 0},
        {"a FIFO of that name",
         [](const std::filesystem::path& out) { ASSERT_EQ(mkfifo((out / STALE).c_str(), 0600), 0); },
         {"target"},
         0},
        {"a link of that name to a file",
         [](const std::filesystem::path& out) {
             testing::write_file(out / "kept", {'k'});
             std::filesystem::create_symlink("kept", out / STALE);
         },
         {"target"},
         0},
        {"a second hard link of another file",
         [](const std::filesystem::path& out) {
             // This entry is a regular file of the right name, but "kept" is a second name for the
             // same file, and that must be enough to leave it alone.
             testing::write_file(out / "kept", {'k'});
             std::filesystem::create_hard_link(out / "kept", out / STALE);
         },
         {"target"},
         0},
    };
}

TEST(StaleTemporaries, OnlyOnesOfThisProgramsNamesThatNoRunWritesAreRemoved)
{
    for (const Planted& p : planted()) {
        SCOPED_TRACE(p.description);
        const TempDir dir;
        const std::filesystem::path out = dir / "out";
        std::filesystem::create_directory(out);
        p.plant(out);
        // Counted before the clearing, so that the last check also catches a file that went
        // without being reported: a lone stale file gives 1 - 1 = 0 names left, the two linked
        // entries 2 - 0 = 2.
        const std::vector<std::string> before = names_in(out);
        const StaleTemporaries found = remove_stale_temporaries(out, p.names);
        EXPECT_EQ(found.removed.size(), p.removed);
        // Holds for the entries passed over as well: a file that stays because it does not qualify
        // is not listed as kept.
        EXPECT_TRUE(found.kept.empty());
        EXPECT_EQ(names_in(out).size(), before.size() - p.removed);
    }
}

TEST(StaleTemporaries, AnotherUsersFileStays)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const TempDir dir;
    testing::write_file(dir / STALE, {'t'});
    // The name and content are those of a file that is removed in the cases above, so only the
    // owner can save it.
    ASSERT_EQ(chown((dir / STALE).c_str(), 4321, 4321), 0);
    EXPECT_TRUE(remove_stale_temporaries(dir.path(), {"target"}).removed.empty());
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{STALE});
}

TEST(StaleTemporaries, OneBeingWrittenStaysAndIsPlacedAfterwards)
{
    const TempDir dir;
    OutputOptions options;
    // Only a named temporary file can be met by the clearing while it is written.
    options.temporary = TemporaryKind::named;
    OutputFile file(dir / "target", SaveMode::create_new, options);
    file.write("being written");
    EXPECT_TRUE(remove_stale_temporaries(dir.path(), {"target"}).removed.empty());
    // The commit comes after the clearing on purpose: it succeeds only if the temporary file was
    // still there to be given the target's name.
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"target"});
}

TEST(StaleTemporaries, AFolderThatMustNotBeALinkIsNotReadWhenItIsOne)
{
    const TempDir dir;
    std::filesystem::create_directory(dir / "real");
    testing::write_file(dir / "real" / STALE, {'t'});
    std::filesystem::create_directory_symlink("real", dir / "linked");
    // The refusing call has to come first. The second call, which follows the link, then removes
    // the same file, which shows that the link alone stopped the first.
    EXPECT_TRUE(remove_stale_temporaries(dir / "linked", {"target"}, FolderLink::refused).removed.empty());
    EXPECT_EQ(remove_stale_temporaries(dir / "linked", {"target"}).removed.size(), 1u);
}

TEST(StaleTemporaries, TheNoteSaysWhatWasRemovedInOneLine)
{
    // With nothing removed and nothing kept there is no line at all.
    EXPECT_TRUE(stale_temporaries_note("out", {}).empty());
    // Three names are written out and the others only counted: of four, 4 - 3 = 1 more.
    EXPECT_EQ(
        stale_temporaries_note(
            "out", {{".a-0123456789ab.tmp", ".b-0123456789ab.tmp", ".c-0123456789ab.tmp", ".d-0123456789ab.tmp"}, {}}),
        std::vector<std::string>{"removed 4 temporary files that a killed run left in out: .a-0123456789ab.tmp, "
                                 ".b-0123456789ab.tmp, .c-0123456789ab.tmp and 1 more"});
}

}  // namespace
}  // namespace glymr
