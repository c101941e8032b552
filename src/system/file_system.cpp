#include "system/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/file_time.h"

namespace glymr {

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
    // Of the status flags the open set, only O_NONBLOCK may change: cleared
    // without asking for the others first.
    fcntl(fd, F_SETFL, O_RDONLY);
    return fd;
}

// Every file opened here is a regular file, whose length its status tells
// in one call where two seeks took two.
std::int64_t PosixFileSystem::file_length(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return info.st_size;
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

namespace {

// Read a block at a time, so that a large `count` costs nothing until read.
constexpr std::size_t READ_BLOCK = 64 * 1024;

const char* kind_of_file(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

}  // namespace

std::string PosixFileSystem::unopened_reason(const std::string& path)
{
    // Links are followed, as the open does: a link to a device is a device.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return std::string("not a regular file: ") + kind_of_file(info.st_mode);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return "";
}

bool read_up_to(FileSystem& fs, int fd, std::size_t count, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();  // its storage stays, so that a caller may reserve it
    // Through a block of its own, so that the storage grows only with bytes read.
    std::vector<std::uint8_t> block(std::min(READ_BLOCK, count));
    while (bytes.size() < count) {
        const std::int64_t step = fs.read_some(fd, block.data(), std::min(block.size(), count - bytes.size()));
        if (step < 0) return false;
        if (step == 0) break;
        bytes.insert(bytes.end(), block.begin(), block.begin() + step);
    }
    return true;
}

std::string unable_to_open(const std::string& path, const std::string& shown_name, FileSystem& fs)
{
    const std::string reason = fs.unopened_reason(path);
    return "Unable to open file " + shown_name + (reason.empty() ? "" : ": " + reason);
}

}  // namespace glymr
