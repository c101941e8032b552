#include "system/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

#include "system/file_time.h"

namespace glymr {

namespace {

// The system's words for an error, as a part of a line: "input/output error".
std::string error_words(int error)
{
    std::string words = std::generic_category().message(error);
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

}  // namespace

int PosixFileSystem::open_for_reading(const std::string& path)
{
    // O_NONBLOCK so that a FIFO without a writer cannot hang the open; only
    // regular files are accepted, so a device or a folder is never read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::int64_t PosixFileSystem::file_length(int fd)
{
    off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0 || lseek(fd, 0, SEEK_SET) != 0) return -1;
    return end;
}

std::int64_t PosixFileSystem::read_some(int fd, std::uint8_t* into, std::size_t count)
{
    for (;;) {
        ssize_t got = read(fd, into, count);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

int PosixFileSystem::seek_to(int fd, std::int64_t offset)
{
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) == offset ? 0 : -1;
}

void PosixFileSystem::close_file(int fd)
{
    close(fd);
}

std::string PosixFileSystem::why_unreadable(const std::string& path)
{
    // Asked after the open failed, so the file may have changed since: what
    // is there now is what the user can look at.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return lstat(path.c_str(), &info) == 0 ? "a symbolic link to nothing" : "no such file";
        return error_words(errno);
    }
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISFIFO(info.st_mode)) return "a FIFO, not a regular file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device, not a regular file";
    if (S_ISSOCK(info.st_mode)) return "a socket, not a regular file";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return error_words(errno);
    close(fd);
    return "";
}

std::optional<int> PosixFileSystem::last_write_year(const std::string& path)
{
    // Write access is asked for, as the old date query did, but the file is
    // neither created nor truncated and nothing is written to it.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    bool known = fstat(fd, &info) == 0;
    close(fd);
    if (!known) return std::nullopt;
    return local_year(info.st_mtime);
}

}  // namespace glymr
