#pragma once
// The page's files, as the module's own in-memory folder holds them, with
// one exception: a data file larger than the viewer's offsets reach is not
// copied into it at all. An empty file stands in for it, and its true length
// is what the loader is told, so that it turns the file down as the program
// does.
#include <cstdint>
#include <string>

#include "system/file_system.h"

namespace glymr {

class PageFileSystem final : public FileSystem {
public:
    // Files named `path` report `length` once opened, whatever they hold.
    void stand_in(std::string path, std::int64_t length);

    int open_for_reading(const std::string& path) override;
    std::int64_t file_length(int fd) override;
    std::int64_t read_some(int fd, std::uint8_t* into, std::size_t count) override;
    void close_file(int fd) override;
    std::optional<int> last_write_year(const std::string& path) override;

private:
    PosixFileSystem files_;
    std::string stand_in_path_;
    std::int64_t stand_in_length_ = 0;
    int stand_in_fd_ = -1;
};

}  // namespace glymr
