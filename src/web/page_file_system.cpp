#include "web/page_file_system.h"

#include <utility>

namespace glymr {

void PageFileSystem::stand_in(std::string path, std::int64_t length)
{
    stand_in_path_ = std::move(path);
    stand_in_length_ = length;
}

int PageFileSystem::open_for_reading(const std::string& path)
{
    const int fd = files_.open_for_reading(path);
    if (fd >= 0 && !stand_in_path_.empty() && path == stand_in_path_) stand_in_fd_ = fd;
    return fd;
}

std::int64_t PageFileSystem::file_length(int fd)
{
    // The test for 0 or more keeps a failed open's -1 from matching an unset stand_in_fd_.
    return fd >= 0 && fd == stand_in_fd_ ? stand_in_length_ : files_.file_length(fd);
}

std::int64_t PageFileSystem::read_some(int fd, std::uint8_t* into, std::size_t count)
{
    return files_.read_some(fd, into, count);
}

void PageFileSystem::close_file(int fd)
{
    // Forgotten at close, since a later open may get the same number.
    if (fd == stand_in_fd_) stand_in_fd_ = -1;
    files_.close_file(fd);
}

std::optional<int> PageFileSystem::last_write_year(const std::string& path) { return files_.last_write_year(path); }

}  // namespace glymr
