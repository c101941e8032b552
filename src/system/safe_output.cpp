#include "system/safe_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "system/temporary_name.h"

// Files without a name, named once they are whole: Linux's O_TMPFILE, and
// linkat through /proc/self/fd. The web page's memory has neither.
#if defined(__linux__) && defined(O_TMPFILE)
#define GLYMR_UNNAMED_FILES 1
#else
#define GLYMR_UNNAMED_FILES 0
#endif

namespace glymr {

namespace {

// Pieces are gathered up to this size before a write(2).
constexpr std::size_t BUFFER_BYTES = 64 * 1024;
constexpr int TEMPORARY_NAME_TRIES = 100;

// 0 once every byte is written, else errno's reason. Writes cut short are
// carried on, interrupted ones retried.
int write_all(int fd, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t wrote = ::write(fd, bytes, count);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return errno;
        if (wrote == 0) return EIO;
        bytes += wrote;
        count -= static_cast<std::size_t>(wrote);
    }
    return 0;
}

// A regular file or a symbolic link is what a replacing rename may take
// the place of.
bool replaceable(mode_t mode)
{
    return S_ISREG(mode) || S_ISLNK(mode);
}

// Locks a named temporary file for as long as it is open, so that a later
// run never takes it for one a killed run left (stale_temporaries.h). False
// when such a run removed it between its creation and the lock. Where the
// file system has no locks, the file goes unlocked: the cleaning then cannot
// take a lock either, and leaves every temporary alone.
bool lock_temporary(int fd)
{
    int locked;
    do locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat file {};
    return locked != 0 || (::fstat(fd, &file) == 0 && file.st_nlink > 0);
}

#if GLYMR_UNNAMED_FILES
// The name through which an open file without a name can be linked.
std::array<char, 32> descriptor_path(int fd)
{
    std::array<char, 32> path{};
    std::snprintf(path.data(), path.size(), "/proc/self/fd/%d", fd);
    return path;
}

// Gives the open file without a name the name `name` in `folder`: from its
// descriptor itself where the kernel lets this process (Linux 6.10 on, or
// one that may read any file; ENOENT otherwise), else through /proc. 0, or
// errno's reason; ENOENT from both where neither way is open here.
int link_unnamed(int fd, int folder, const char* name)
{
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT) return errno;
    if (::linkat(AT_FDCWD, descriptor_path(fd).data(), folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}
#endif

// Whether closing a file in `folder` may be where a failed write is first
// told. The local file systems named here keep nothing back for the close
// (they have no flush step of their own); any other might.
bool close_may_report_writes([[maybe_unused]] int folder)
{
#if defined(__linux__)
    struct statfs system {};
    if (::fstatfs(folder, &system) != 0) return true;
    switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return false;
    default:
        return true;
    }
#else
    return true;
#endif
}

// 0 for a plain name inside a folder, else the reason it cannot be one.
int name_refused(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return EISDIR;
    if (name.find('/') != std::string_view::npos) return EINVAL;
    return 0;
}

OutputOptions options_of(Durability durability, FolderLink folder_link)
{
    OutputOptions options;
    options.durability = durability;
    options.folder_link = folder_link;
    return options;
}

}  // namespace

std::string output_reason(const OutputStatus& status)
{
    if (status.not_regular) return "not a regular file, so never written into nor replaced";
    return std::strerror(status.error);
}

OutputFolder::OutputFolder(const std::filesystem::path& folder, FolderLink folder_link)
{
    const int no_link = folder_link == FolderLink::refused ? O_NOFOLLOW : 0;
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | no_link);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    close_reports_writes_ = close_may_report_writes(fd_);
}

OutputFolder::~OutputFolder()
{
    if (fd_ >= 0) ::close(fd_);
}

OutputFile::OutputFile(const std::filesystem::path& path, SaveMode mode, Durability durability, FolderLink folder_link)
    : OutputFile(path, mode, options_of(durability, folder_link))
{
}

OutputFile::OutputFile(const std::filesystem::path& path, SaveMode mode, const OutputOptions& options)
    : name_(path.filename().string()), mode_(mode), durability_(options.durability)
{
    if (const int refused = name_refused(name_); refused != 0) {
        fail(refused, OutputStep::create);
        return;
    }
    own_folder_.emplace(path.parent_path(), options.folder_link);
    begin(*own_folder_, options);
}

OutputFile::OutputFile(const OutputFolder& folder, std::string_view name, SaveMode mode, const OutputOptions& options)
    : name_(name), mode_(mode), durability_(options.durability)
{
    if (const int refused = name_refused(name_); refused != 0) {
        fail(refused, OutputStep::create);
        return;
    }
    begin(folder, options);
}

void OutputFile::begin(const OutputFolder& folder, const OutputOptions& options)
{
    // The folder is opened once, so that every step happens in the same
    // one; the name inside it is never followed.
    if (folder.error_ != 0) {
        fail(folder.error_, OutputStep::create);
        return;
    }
    folder_ = folder.fd_;
    close_reports_writes_ = folder.close_reports_writes_;
    // Where nothing may be replaced, the step that names the whole file
    // refuses a name that is taken, whatever holds it; what holds it is
    // looked at only then (refuse_taken_name).
    if (mode_ == SaveMode::create_new) {
        create_file(options);
        return;
    }
    struct stat existing {};
    if (::fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            create_file(options);
        else
            fail(errno, OutputStep::create);
        return;
    }
    existed_ = true;
    if (!replaceable(existing.st_mode) && !S_ISDIR(existing.st_mode))
        refuse_not_regular();
    else if (S_ISDIR(existing.st_mode))
        fail(EISDIR, OutputStep::create);
    else
        create_file(options);
}

void OutputFile::create_file(const OutputOptions& options)
{
    // Never more than the old file allowed, also before its mode is set.
    const mode_t mode = options.attributes ? options.attributes->mode & 0777 : 0666;
    if (options.temporary == TemporaryKind::named || !open_unnamed(mode)) create_temporary(mode);
    if (status_.ok() && options.attributes) keep_attributes(*options.attributes);
    if (status_.ok()) buffer_.reserve(BUFFER_BYTES);
}

bool OutputFile::open_unnamed([[maybe_unused]] mode_t mode)
{
#if GLYMR_UNNAMED_FILES
    // Readable too, for the rare system where it cannot be named: its bytes
    // then go over to a named temporary file (copy_to_named_temporary).
    const int fd = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    // A file system without O_TMPFILE, or an older kernel, refuses it in
    // one of several ways; the named temporary file then does.
    if (fd < 0) return false;
    fd_ = fd;
    unnamed_ = true;
    return true;
#else
    return false;
#endif
}

void OutputFile::create_temporary(mode_t mode)
{
    for (int tries = 0; tries < TEMPORARY_NAME_TRIES; ++tries) {
        const std::string candidate = temporary_name(name_);
        const int fd = ::openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) break;
        if (!lock_temporary(fd)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temporary_ = candidate;
        return;
    }
    fail(errno, OutputStep::create);
}

void OutputFile::keep_attributes(const FileAttributes& attributes)
{
    // The owner and group where this user may give them (root may, others
    // only a group they are in); the mode after them, since a change of
    // owner clears the set-user-ID bits.
    if (::fchown(fd_, attributes.owner, attributes.group) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), attributes.group) != 0) {
        // Kept as this user's: the caller can tell from the new file.
    }
    if (::fchmod(fd_, attributes.mode & 07777) != 0) fail(errno, OutputStep::create);
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) ::close(fd_);
    remove_temporary();
}

void OutputFile::fail(int error, OutputStep step)
{
    if (!status_.ok()) return;  // the first failure is the one to tell
    status_.error = error;
    status_.step = step;
}

void OutputFile::refuse_not_regular()
{
    if (!status_.ok()) return;
    fail(EEXIST, OutputStep::create);
    status_.not_regular = true;
}

void OutputFile::refuse_taken_name()
{
    struct stat there {};
    if (::fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && !replaceable(there.st_mode) &&
        !S_ISDIR(there.st_mode))
        refuse_not_regular();
    else
        fail(EEXIST, OutputStep::create);
}

void OutputFile::remove_temporary()
{
    if (temporary_.empty()) return;
    ::unlinkat(folder_, temporary_.c_str(), 0);
    temporary_.clear();
}

bool OutputFile::flush_buffer()
{
    if (!status_.ok()) return false;
    const int error = write_all(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (error != 0) fail(error, OutputStep::write);
    return error == 0;
}

bool OutputFile::write(const void* bytes, std::size_t count)
{
    if (!status_.ok()) return false;
    const char* from = static_cast<const char*>(bytes);
    if (buffer_.size() + count > BUFFER_BYTES) {
        if (!flush_buffer()) return false;
        if (count >= BUFFER_BYTES) {
            const int error = write_all(fd_, from, count);
            if (error != 0) fail(error, OutputStep::write);
            return error == 0;
        }
    }
    buffer_.insert(buffer_.end(), from, from + count);
    return true;
}

OutputStatus OutputFile::commit()
{
    if (status_.ok()) flush_buffer();
    if (status_.ok() && durability_ == Durability::synced && ::fsync(fd_) != 0) fail(errno, OutputStep::write);
    // Some file systems report a failed write only when the file is closed,
    // so it is closed before it takes the name; a second descriptor keeps it
    // open (and a named one locked) until then. A file without a name where
    // the close tells nothing of the bytes is named from its one descriptor
    // and closed after.
    int held = -1;
    if (status_.ok() && unnamed_ && !close_reports_writes_)
        std::swap(held, fd_);
    else if (status_.ok() && (held = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0)) < 0)
        fail(errno, OutputStep::write);
    if (fd_ >= 0) {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) fail(errno, OutputStep::write);
    }
    if (status_.ok()) place(held);
    if (held >= 0) ::close(held);
    // Best effort: the file is in place either way, its bytes are on the
    // disk, and the folder's entry follows by the next sync at the latest.
    if (status_.ok() && durability_ == Durability::synced) {
        const int folder = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    remove_temporary();
    return status_;
}

void OutputFile::place(int held)
{
    if (unnamed_)
        place_unnamed(held);
    else if (mode_ == SaveMode::replace)
        rename_into_place();
    else
        rename_refusing_a_name();
}

// A replacing rename takes the place of a file or a link that stands at the
// name, never of a FIFO or a device that took its place meanwhile.
bool OutputFile::name_replaceable()
{
    struct stat there {};
    if (::fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || replaceable(there.st_mode) ||
        S_ISDIR(there.st_mode))
        return true;  // a folder refuses the rename by itself
    refuse_not_regular();
    return false;
}

void OutputFile::rename_into_place()
{
    if (!name_replaceable()) return;
    // A rename replaces the name, so a link there is replaced, not followed.
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0)
        temporary_.clear();
    else
        fail(errno, OutputStep::write);
}

void OutputFile::rename_refusing_a_name()
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(folder_, temporary_.c_str(), folder_, name_.c_str(), RENAME_NOREPLACE) == 0) {
        temporary_.clear();
        return;
    }
    if (errno == EEXIST) {
        refuse_taken_name();
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        fail(errno, OutputStep::write);
        return;
    }
    // A file system that cannot rename without replacing: a second hard link
    // refuses a name that exists just the same, and the temporary name then
    // goes (by remove_temporary).
    if (::linkat(folder_, temporary_.c_str(), folder_, name_.c_str(), 0) == 0) return;
    if (errno == EEXIST)
        refuse_taken_name();
    else
        fail(errno, OutputStep::write);
#else
    // No rename that refuses a name, nor hard links: the web page's files,
    // which live in its own memory where nothing else can make a name appear
    // between the look and the rename.
    struct stat there {};
    if (::fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        refuse_taken_name();
        return;
    }
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0)
        temporary_.clear();
    else
        fail(errno, OutputStep::write);
#endif
}

void OutputFile::place_unnamed([[maybe_unused]] int held)
{
#if GLYMR_UNNAMED_FILES
    // Where no name stands, the file takes it at once; a link refuses a
    // name that exists, whatever kind of entry (a dangling link too).
    if (mode_ == SaveMode::create_new || !existed_) {
        const int error = link_unnamed(held, folder_, name_.c_str());
        if (error == 0) return;
        if (error == ENOENT) {
            copy_to_named_temporary(held);
            return;
        }
        if (error != EEXIST) {
            fail(error, OutputStep::write);
            return;
        }
        if (mode_ == SaveMode::create_new) {
            refuse_taken_name();
            return;
        }
    }
    // Something is to be replaced: the file takes a temporary name of its
    // own, then the target's by a rename.
    if (!name_replaceable()) return;
    name_unnamed_temporary(held);
#endif
}

void OutputFile::name_unnamed_temporary([[maybe_unused]] int held)
{
#if GLYMR_UNNAMED_FILES
    // Locked before it has a name, so that no other run ever sees it unlocked.
    while (::flock(held, LOCK_EX) != 0 && errno == EINTR) {
    }
    int error = EEXIST;
    for (int tries = 0; tries < TEMPORARY_NAME_TRIES && error == EEXIST; ++tries) {
        const std::string candidate = temporary_name(name_);
        if ((error = link_unnamed(held, folder_, candidate.c_str())) == 0) temporary_ = candidate;
    }
    if (error == ENOENT)
        copy_to_named_temporary(held);
    else if (error != 0)
        fail(error, OutputStep::write);
    else
        rename_into_place();
#endif
}

void OutputFile::copy_to_named_temporary([[maybe_unused]] int held)
{
#if GLYMR_UNNAMED_FILES
    // Neither way of naming the file works here (a kernel that keeps linking
    // from a descriptor to privileged processes, and no /proc), or the
    // folder is gone: a named temporary file takes its bytes, mode and
    // owner, and its place as a named one would.
    struct stat unnamed {};
    if (::fstat(held, &unnamed) != 0) {
        fail(errno, OutputStep::write);
        return;
    }
    create_temporary(unnamed.st_mode & 0777);
    if (!status_.ok()) {
        status_.step = OutputStep::write;  // the file was whole; only its name failed
        return;
    }
    unnamed_ = false;
    std::array<char, 16 * 1024> piece{};
    for (off_t at = 0; status_.ok();) {
        const ssize_t got = ::pread(held, piece.data(), piece.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(errno, OutputStep::write);
        if (got <= 0) break;
        if (const int error = write_all(fd_, piece.data(), static_cast<std::size_t>(got)); error != 0)
            fail(error, OutputStep::write);
        at += got;
    }
    keep_attributes({unnamed.st_mode, unnamed.st_uid, unnamed.st_gid});
    if (status_.ok() && durability_ == Durability::synced && ::fsync(fd_) != 0) fail(errno, OutputStep::write);
    // Closed before it takes the name, as in commit(), the lock kept by a second descriptor.
    const int locked = status_.ok() ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
    if (status_.ok() && locked < 0) fail(errno, OutputStep::write);
    if (::close(fd_) != 0) fail(errno, OutputStep::write);
    fd_ = -1;
    if (status_.ok()) place(locked);
    if (locked >= 0) ::close(locked);
#endif
}

OutputStatus OutputFile::abandon(int error)
{
    fail(error, OutputStep::write);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    remove_temporary();
    return status_;
}

OutputStatus write_output_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                               Durability durability, FolderLink folder_link)
{
    return write_output_file(path, bytes, mode, options_of(durability, folder_link));
}

OutputStatus write_output_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                               const OutputOptions& options)
{
    OutputFile file(path, mode, options);
    file.write(bytes);
    return file.commit();
}

OutputStatus write_output_file(const OutputFolder& folder, std::string_view name, std::string_view bytes,
                               SaveMode mode, const OutputOptions& options)
{
    OutputFile file(folder, name, mode, options);
    file.write(bytes);
    return file.commit();
}

}  // namespace glymr
