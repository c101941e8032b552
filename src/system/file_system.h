#pragma once
// The few file-system calls whose failures a test cannot arrange by itself
// (a short read, an open for writing refused to root). The program uses
// PosixFileSystem; tests substitute their own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glymr {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing regular file for reading without ever blocking (a FIFO
    // with no writer, a device). Gives a descriptor, or -1 when the name is
    // missing, unreadable or not a regular file.
    virtual int open_for_reading(const std::string& path) = 0;
    // Length of the open file in bytes, or -1.
    virtual std::int64_t file_length(int fd) = 0;
    // Reads up to `count` bytes; the number delivered, 0 at end, -1 on error.
    virtual std::int64_t read_some(int fd, std::uint8_t* into, std::size_t count) = 0;
    // Moves the read position to `offset` bytes from the start: 0, or -1.
    // Only a palette read from inside a larger file needs it, so a test's
    // file system may keep this refusal.
    virtual int seek_to(int /*fd*/, std::int64_t /*offset*/) { return -1; }
    virtual void close_file(int fd) = 0;

    // Opens `path` for writing only, neither creating nor truncating it and
    // writing nothing, and gives the year (local time) of its last write.
    // Empty when it cannot be opened for writing or the date is unknown.
    virtual std::optional<int> last_write_year(const std::string& path) = 0;

    // Why `path` cannot be opened for reading, in a few words ("No such
    // file or directory", "not a regular file: a FIFO"); empty when it can
    // be, or when the reason is unknown.
    virtual std::string unopened_reason(const std::string& /*path*/) { return ""; }
};

class PosixFileSystem final : public FileSystem {
public:
    int open_for_reading(const std::string& path) override;
    std::int64_t file_length(int fd) override;
    std::int64_t read_some(int fd, std::uint8_t* into, std::size_t count) override;
    int seek_to(int fd, std::int64_t offset) override;
    void close_file(int fd) override;
    std::optional<int> last_write_year(const std::string& path) override;
    std::string unopened_reason(const std::string& path) override;
};

// Up to `count` bytes from the read position on, fewer at the file's end;
// false on a read error. The storage grows with what the file holds, not
// with `count`.
bool read_up_to(FileSystem& fs, int fd, std::size_t count, std::vector<std::uint8_t>& bytes);

// "Unable to open file NAME", and why when `fs` can tell, as the loader
// says it of a file it cannot open.
std::string unable_to_open(const std::string& path, const std::string& shown_name, FileSystem& fs);

}  // namespace glymr
