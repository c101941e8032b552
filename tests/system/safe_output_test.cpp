// Output files are complete or absent, and never written through a link:
// every kind of entry that can stand at the target's name, before the file
// is begun or while it is written, in both modes, made without a name
// (O_TMPFILE) and with one as where the system has no O_TMPFILE.
#include "system/safe_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::names_in;
using testing::TempDir;

// Longer than the file's buffer, so that both of its paths are taken.
Bytes new_bytes()
{
    Bytes bytes(100 * 1024 + 11);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

const Bytes OLD = {'o', 'l', 'd'};
const Bytes OTHER = {'o', 't', 'h', 'e', 'r'};

// The target is out/target; links point at victim/file, which starts as OLD
// in every case where it exists.
struct Place {
    TempDir dir;
    std::filesystem::path out = dir / "out";
    std::filesystem::path target = out / "target";
    std::filesystem::path victim = dir / "victim" / "file";
    mutable int fifo_reader = -1;  // the read end of a FIFO planted at the target, when one is

    Place()
    {
        std::filesystem::create_directory(out);
        std::filesystem::create_directory(victim.parent_path());
    }
    ~Place()
    {
        if (fifo_reader >= 0) close(fifo_reader);
    }
    void plant_file(const Bytes& bytes) const { testing::write_file(target, bytes); }
    void plant_link() const
    {
        testing::write_file(victim, OLD);
        std::filesystem::create_symlink(victim, target);
    }
    void plant_dangling_link() const { std::filesystem::create_symlink(victim, target); }
    // A FIFO that somebody reads: what is written into it would be there to read.
    void plant_read_fifo() const
    {
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        fifo_reader = open(target.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fifo_reader, 0);
    }
};

using Action = std::function<void(const Place&)>;

struct Case {
    std::string description;
    SaveMode mode;
    Action before;     // what stands at the name when the file is begun
    Action meanwhile;  // what appears there while it is written
    int error;
    OutputStep step;
    std::optional<Bytes> target_holds;  // the target's bytes afterwards as a regular file, if it is one
};

const Action NOTHING = [](const Place&) {};

std::vector<Case> cases()
{
    const Action file = [](const Place& p) { p.plant_file(OLD); };
    const Action link = [](const Place& p) { p.plant_link(); };
    const Action dangling = [](const Place& p) { p.plant_dangling_link(); };
    const Action folder = [](const Place& p) { std::filesystem::create_directory(p.target); };
    const Action fifo = [](const Place& p) { ASSERT_EQ(mkfifo(p.target.c_str(), 0600), 0); };
    const Action read_fifo = [](const Place& p) { p.plant_read_fifo(); };
    const Action other = [](const Place& p) { p.plant_file(OTHER); };
    const auto create_new = SaveMode::create_new;
    const auto replace = SaveMode::replace;
    const auto create = OutputStep::create;
    return {
        {"a new name", create_new, NOTHING, NOTHING, 0, create, new_bytes()},
        {"a new name, replacing", replace, NOTHING, NOTHING, 0, create, new_bytes()},
        {"an existing file", create_new, file, NOTHING, EEXIST, create, OLD},
        {"an existing file, replaced", replace, file, NOTHING, 0, create, new_bytes()},
        {"a link to a file", create_new, link, NOTHING, EEXIST, create, std::nullopt},
        {"a link to a file, replaced", replace, link, NOTHING, 0, create, new_bytes()},
        {"a dangling link", create_new, dangling, NOTHING, EEXIST, create, std::nullopt},
        {"a dangling link, replaced", replace, dangling, NOTHING, 0, create, new_bytes()},
        {"a folder", replace, folder, NOTHING, EISDIR, create, std::nullopt},
        {"a FIFO nobody reads", replace, fifo, NOTHING, EEXIST, create, std::nullopt},
        {"a FIFO somebody reads", create_new, read_fifo, NOTHING, EEXIST, create, std::nullopt},
        {"a FIFO somebody reads, replaced", replace, read_fifo, NOTHING, EEXIST, create, std::nullopt},
        {"a FIFO appearing meanwhile, replaced", replace, NOTHING, read_fifo, EEXIST, create, std::nullopt},
        {"a file appearing meanwhile", create_new, NOTHING, other, EEXIST, create, OTHER},
        {"a file appearing meanwhile, replaced", replace, NOTHING, other, 0, create, new_bytes()},
        {"a link appearing meanwhile", create_new, NOTHING, link, EEXIST, create, std::nullopt},
        {"a link appearing meanwhile, replaced", replace, NOTHING, link, 0, create, new_bytes()},
    };
}

const TemporaryKind BOTH_KINDS[] = {TemporaryKind::unnamed_where_possible, TemporaryKind::named};

std::string kind_name(TemporaryKind kind)
{
    return kind == TemporaryKind::named ? "named" : "unnamed";
}

OutputOptions options_of(TemporaryKind kind, Durability durability = Durability::ordinary)
{
    OutputOptions options;
    options.durability = durability;
    options.temporary = kind;
    return options;
}

// Writes new_bytes() in pieces of 1 byte, then more than the buffer, then 10 bytes.
OutputStatus write_in_pieces(OutputFile& file)
{
    const Bytes bytes = new_bytes();
    file.write(bytes.data(), 1);
    file.write(bytes.data() + 1, bytes.size() - 11);
    file.write(bytes.data() + bytes.size() - 10, 10);
    return file.commit();
}

TEST(SafeOutput, EveryEntryAtTheNameInBothModes)
{
    for (const Case& c : cases()) {
        for (const auto& [durability, kind] : {std::pair{Durability::ordinary, TemporaryKind::unnamed_where_possible},
                                               std::pair{Durability::synced, TemporaryKind::unnamed_where_possible},
                                               std::pair{Durability::ordinary, TemporaryKind::named},
                                               std::pair{Durability::synced, TemporaryKind::named}}) {
            SCOPED_TRACE(c.description + (durability == Durability::synced ? ", synced" : "") + ", " +
                         kind_name(kind));
            const Place place;
            c.before(place);
            OutputFile file(place.target, c.mode, options_of(kind, durability));
            c.meanwhile(place);
            const OutputStatus status = write_in_pieces(file);
            EXPECT_EQ(status.error, c.error) << std::strerror(status.error);
            if (c.error != 0) {
                EXPECT_EQ(status.step, c.step);
            }
            // A FIFO at the name is said to be one, and nothing reached it.
            const bool fifo_there = std::filesystem::is_fifo(std::filesystem::symlink_status(place.target));
            EXPECT_EQ(status.not_regular, fifo_there);
            if (place.fifo_reader >= 0) {
                char byte = 0;
                EXPECT_LE(read(place.fifo_reader, &byte, 1), 0) << "the FIFO was written into";
            }

            // Nothing but the target's name is left in its folder.
            EXPECT_EQ(names_in(place.out), std::vector<std::string>{"target"});
            if (c.target_holds) {
                EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(place.target)));
                EXPECT_EQ(testing::read_file(place.target), *c.target_holds);
            }
            // What a link points at is never written, nor created.
            const bool victim_planted = std::filesystem::exists(place.victim);
            if (victim_planted) {
                EXPECT_EQ(testing::read_file(place.victim), OLD);
            }
            EXPECT_EQ(names_in(place.victim.parent_path()).size(), victim_planted ? 1u : 0u);
        }
    }
}

TEST(SafeOutput, FailuresNameTheirReasonAndLeaveTheOldFile)
{
    struct Failure {
        std::string description;
        std::string name;  // inside out/
        int error;
        OutputStep step;
    } failures[] = {
        {"a missing folder", "missing/target", ENOENT, OutputStep::create},
        {"a file as the folder", "target/inside", ENOTDIR, OutputStep::create},
        {"no name", "", EISDIR, OutputStep::create},
        {"a file size limit", "target", EFBIG, OutputStep::write},
    };
    for (const Failure& f : failures) {
        for (const TemporaryKind kind : BOTH_KINDS) {
            SCOPED_TRACE(f.description + ", " + kind_name(kind));
            const Place place;
            place.plant_file(OLD);
            OutputStatus status;
            {
                testing::FileSizeLimit limit(4096);
                status = write_output_file(place.out / f.name, std::string(8192, 'x'), SaveMode::replace,
                                           options_of(kind));
            }
            EXPECT_EQ(status.error, f.error) << std::strerror(status.error);
            EXPECT_EQ(status.step, f.step);
            EXPECT_EQ(names_in(place.out), std::vector<std::string>{"target"});
            EXPECT_EQ(testing::read_file(place.target), OLD);
        }
    }
}

TEST(SafeOutput, AFolderThatMustNotBeALinkIsRefusedWhenItIsOne)
{
    const Place place;
    std::filesystem::create_directory_symlink(place.victim.parent_path(), place.out / "linked");
    const OutputStatus refused = write_output_file(place.out / "linked" / "file", "new", SaveMode::replace,
                                                   Durability::ordinary, FolderLink::refused);
    EXPECT_EQ(refused.error, ENOTDIR);
    EXPECT_EQ(refused.step, OutputStep::create);
    EXPECT_TRUE(names_in(place.victim.parent_path()).empty());

    const OutputStatus followed = write_output_file(place.out / "linked" / "file", "new", SaveMode::replace);
    EXPECT_TRUE(followed.ok());
    EXPECT_EQ(names_in(place.victim.parent_path()), std::vector<std::string>{"file"});
}

// One folder opened for many files: what it was opened as is where they
// go, and what it cannot hold is refused before anything is made.
TEST(SafeOutput, FilesNamedInAnOpenedFolderGoWhereItWasOpened)
{
    struct FolderCase {
        std::string description;
        FolderLink folder_link;
        std::string folder;  // inside the place's dir, opened before `after`
        std::string name;
        Action after;  // what becomes of the folder once it is open
        int error;
        std::string lands_in;  // inside the place's dir, where the file is afterwards; empty when nowhere
    };
    const Action to_link = [](const Place& p) {
        std::filesystem::rename(p.out, p.dir / "moved");
        std::filesystem::create_directory_symlink(p.victim.parent_path(), p.out);
    };
    const Action removed = [](const Place& p) { std::filesystem::remove(p.out); };
    const std::vector<FolderCase> folder_cases = {
        {"a plain name", FolderLink::refused, "out", "target", NOTHING, 0, "out"},
        {"a link in the folder's place later", FolderLink::refused, "out", "target", to_link, 0, "moved"},
        {"a link in its place later, followed", FolderLink::followed, "out", "target", to_link, 0, "moved"},
        {"the folder removed later", FolderLink::followed, "out", "target", removed, ENOENT, ""},
        {"a name with a slash", FolderLink::followed, "out", "sub/target", NOTHING, EINVAL, ""},
        {"no name", FolderLink::followed, "out", "", NOTHING, EISDIR, ""},
        {"the folder's parent as the name", FolderLink::followed, "out", "..", NOTHING, EISDIR, ""},
        {"a missing folder", FolderLink::followed, "out/missing", "target", NOTHING, ENOENT, ""},
        {"a link as a folder that must not be one", FolderLink::refused, "linked", "target", NOTHING, ENOTDIR, ""},
    };
    for (const FolderCase& c : folder_cases) {
        for (const TemporaryKind kind : BOTH_KINDS) {
            SCOPED_TRACE(c.description + ", " + kind_name(kind));
            const Place place;
            std::filesystem::create_directory_symlink(place.out, place.dir / "linked");
            const OutputFolder folder(place.dir / c.folder, c.folder_link);
            c.after(place);
            const Bytes bytes = new_bytes();
            const OutputStatus status =
                write_output_file(folder, c.name, std::string(bytes.begin(), bytes.end()), SaveMode::create_new,
                                  options_of(kind));
            EXPECT_EQ(status.error, c.error) << std::strerror(status.error);
            EXPECT_TRUE(names_in(place.victim.parent_path()).empty());
            if (c.lands_in.empty()) {
                EXPECT_EQ(status.step, OutputStep::create);
                if (std::filesystem::exists(place.out)) {
                    EXPECT_TRUE(names_in(place.out).empty());
                }
            } else {
                EXPECT_EQ(names_in(place.dir / c.lands_in), std::vector<std::string>{"target"});
                EXPECT_EQ(testing::read_file(place.dir / c.lands_in / "target"), bytes);
            }
        }
    }
}

// Whether files without a name can be made in `folder`.
bool unnamed_files_in(const std::filesystem::path& folder)
{
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

TEST(SafeOutput, AFileNotCommittedOrAbandonedIsRemoved)
{
    for (const TemporaryKind kind : BOTH_KINDS) {
        SCOPED_TRACE(kind_name(kind));
        const Place place;
        ASSERT_TRUE(unnamed_files_in(place.out)) << "this test needs a temporary folder (TMPDIR) whose file system "
                                                    "makes files without a name (O_TMPFILE), as ext4 and tmpfs do";
        // Only a named temporary file has a name while it is written.
        const std::size_t while_written = kind == TemporaryKind::named ? 1u : 0u;
        {
            OutputFile file(place.target, SaveMode::create_new, options_of(kind));
            EXPECT_TRUE(file.write("begun"));
            EXPECT_EQ(names_in(place.out).size(), while_written) << "the temporary file exists while it is written";
        }
        EXPECT_TRUE(names_in(place.out).empty());

        OutputFile file(place.target, SaveMode::create_new, options_of(kind));
        file.write("begun");
        const OutputStatus status = file.abandon(ENOMEM);
        EXPECT_EQ(status.error, ENOMEM);
        EXPECT_EQ(status.step, OutputStep::write);
        EXPECT_TRUE(names_in(place.out).empty());
    }
}

// The mode given is the new file's exactly, whatever the umask, and so is
// the owner where this user may give it (root may give any).
TEST(SafeOutput, TheGivenModeAndOwnerAreTheNewFiles)
{
    const bool root = geteuid() == 0;
    const FileAttributes attributes{.mode = 0640, .owner = root ? 4321u : geteuid(), .group = root ? 4322u : getegid()};
    for (const TemporaryKind kind : BOTH_KINDS) {
        for (const mode_t umask_bits : {mode_t{022}, mode_t{077}}) {
            SCOPED_TRACE(kind_name(kind) + ", umask " + std::to_string(umask_bits));
            const Place place;
            place.plant_file(OLD);
            OutputOptions options = options_of(kind);
            options.attributes = attributes;
            const mode_t before = umask(umask_bits);
            const OutputStatus status = write_output_file(place.target, "new", SaveMode::replace, options);
            umask(before);
            ASSERT_TRUE(status.ok()) << std::strerror(status.error);
            struct stat written {};
            ASSERT_EQ(lstat(place.target.c_str(), &written), 0);
            EXPECT_EQ(written.st_mode & 07777, 0640u);
            EXPECT_EQ(written.st_uid, attributes.owner);
            EXPECT_EQ(written.st_gid, attributes.group);
        }
    }
}

}  // namespace
}  // namespace glymr
