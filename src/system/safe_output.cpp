#include "system/safe_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace glymr {

namespace {

// Pieces are gathered up to this size before a write(2).
constexpr std::size_t BUFFER_BYTES = 64 * 1024;
// Room left in a file name for the temporary name's dot and suffix.
constexpr std::size_t KEPT_NAME_BYTES = 200;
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

// ".NAME-0123456789ab.tmp": hidden, recognisably the target's, and new
// each time so that an old leftover never stands in the way.
std::string temporary_name(const std::string& name)
{
    std::uint64_t random = 0;
    if (getentropy(&random, sizeof random) != 0)
        random ^= static_cast<std::uint64_t>(getpid()) << 32 ^ reinterpret_cast<std::uintptr_t>(&random);
    std::array<char, 24> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "-%012llx.tmp",
                  static_cast<unsigned long long>(random & 0xFFFFFFFFFFFFULL));
    std::string temporary = ".";
    temporary.append(name, 0, KEPT_NAME_BYTES).append(suffix.data());
    return temporary;
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path, SaveMode mode, Durability durability,
                       FolderLink folder_link)
    : name_(path.filename().string()), mode_(mode), durability_(durability)
{
    if (name_.empty() || name_ == "." || name_ == "..") {
        fail(EISDIR, OutputStep::create);
        return;
    }
    // The folder is opened once, so that every step happens in the same
    // one; the name inside it is never followed.
    const std::filesystem::path parent = path.parent_path();
    const int no_link = folder_link == FolderLink::refused ? O_NOFOLLOW : 0;
    folder_ = ::open(parent.empty() ? "." : parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | no_link);
    if (folder_ < 0) {
        fail(errno, OutputStep::create);
        return;
    }
    struct stat existing {};
    if (::fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            create_temporary();
        else
            fail(errno, OutputStep::create);
    } else if (mode_ == SaveMode::create_new) {
        fail(EEXIST, OutputStep::create);
    } else if (S_ISDIR(existing.st_mode)) {
        fail(EISDIR, OutputStep::create);
    } else if (S_ISREG(existing.st_mode) || S_ISLNK(existing.st_mode)) {
        create_temporary();
    } else {
        open_in_place();
    }
}

void OutputFile::create_temporary()
{
    for (int tries = 0; tries < TEMPORARY_NAME_TRIES; ++tries) {
        const std::string candidate = temporary_name(name_);
        fd_ = ::openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = candidate;
            buffer_.reserve(BUFFER_BYTES);
            return;
        }
        if (errno != EEXIST) break;
    }
    fail(errno, OutputStep::create);
}

void OutputFile::open_in_place()
{
    // O_NONBLOCK so that a FIFO nobody reads fails at once instead of
    // waiting for a reader.
    fd_ = ::openat(folder_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        fail(errno, OutputStep::create);
        return;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    in_place_ = true;
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) ::close(fd_);
    remove_temporary();
    if (folder_ >= 0) ::close(folder_);
}

void OutputFile::fail(int error, OutputStep step)
{
    if (!status_.ok()) return;  // the first failure is the one to tell
    status_.error = error;
    status_.step = step;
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
    // A device has nothing to make lasting, and refuses to be asked.
    if (status_.ok() && durability_ == Durability::synced && !in_place_ && ::fsync(fd_) != 0)
        fail(errno, OutputStep::write);
    if (fd_ >= 0) {
        const int closed = ::close(fd_);
        fd_ = -1;
        // Some file systems report a failed write only here.
        if (closed != 0) fail(errno, OutputStep::write);
    }
    if (status_.ok() && !in_place_) {
        place();
        // Best effort: the file is in place either way, its bytes are on the
        // disk, and the folder's entry follows by the next sync at the latest.
        if (status_.ok() && durability_ == Durability::synced) {
            const int folder = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder >= 0) {
                ::fsync(folder);
                ::close(folder);
            }
        }
    }
    remove_temporary();
    return status_;
}

void OutputFile::place()
{
    if (mode_ == SaveMode::replace) {
        // A rename replaces the name, so a link there is replaced, not followed.
        if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0)
            temporary_.clear();
        else
            fail(errno, OutputStep::write);
        return;
    }
#ifdef RENAME_NOREPLACE
    if (::renameat2(folder_, temporary_.c_str(), folder_, name_.c_str(), RENAME_NOREPLACE) == 0) {
        temporary_.clear();
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        fail(errno, errno == EEXIST ? OutputStep::create : OutputStep::write);
        return;
    }
    // A file system that cannot rename without replacing: a second hard link
    // refuses a name that exists just the same, and the temporary name then
    // goes (by remove_temporary).
    if (::linkat(folder_, temporary_.c_str(), folder_, name_.c_str(), 0) != 0)
        fail(errno, errno == EEXIST ? OutputStep::create : OutputStep::write);
#else
    // No rename that refuses a name, nor hard links: the web page's files,
    // which live in its own memory where nothing else can make a name appear
    // between the look and the rename.
    struct stat there {};
    if (::fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        fail(EEXIST, OutputStep::create);
        return;
    }
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0)
        temporary_.clear();
    else
        fail(errno, OutputStep::write);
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
    OutputFile file(path, mode, durability, folder_link);
    file.write(bytes);
    return file.commit();
}

}  // namespace glymr
