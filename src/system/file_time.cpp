/*
 * Wraps the system's time calls so that a failure comes back as a value, an errno number or an
 * empty optional.
 */
#include "system/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace glymr {

int read_modification_time(const std::string& path, timespec& time)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return errno;
    time = info.st_mtim;
    return 0;
}

int set_modification_time(const std::string& path, const timespec& time, LinkUse link)
{
    // Both calls below get the same flag, so a refused link is examined itself and left alone as
    // no regular file.
    const int at = link == LinkUse::refused ? AT_SYMLINK_NOFOLLOW : 0;
    struct stat info {};
    if (fstatat(AT_FDCWD, path.c_str(), &info, at) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return 0;
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    return utimensat(AT_FDCWD, path.c_str(), times, at) == 0 ? 0 : errno;
}

std::optional<int> local_year(std::time_t time)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return std::nullopt;
    // tm_year counts from 1900: 95 means 1995.
    return local.tm_year + 1900;
}

}  // namespace glymr
