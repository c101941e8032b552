#pragma once
// Writing a file so that it is complete or absent, and never through a link.
//
// The bytes go to a temporary file created anew beside the target (in the
// same folder, O_EXCL | O_NOFOLLOW), which is flushed, closed and only then
// renamed to the target's name. Whatever fails on the way, the temporary
// file is removed and errno's reason given back; nothing is printed here.
//
//   SaveMode::create_new  nothing of that name may exist, also not one that
//                         appears while the file is written (the rename does
//                         not replace it).
//   SaveMode::replace     a file of that name, or a symlink, is replaced:
//                         the link itself, never what it points at. Until
//                         the rename, the old file stays as it was. A folder
//                         of that name is refused (EISDIR); a device or a
//                         FIFO of that name is written into as it is, since
//                         it holds nothing to replace.
//
// The folder is followed when it is a symbolic link, unless the caller
// says it must not be one (FolderLink::refused, ENOTDIR): a program writing
// into a folder it named itself then sends nothing elsewhere, also when a
// link takes the folder's place while it writes.
//
// Whole bytes at once:
//     const OutputStatus status = write_output_file(path, bytes, SaveMode::create_new);
//     if (!status.ok()) ... std::strerror(status.error) ...
// Or piece by piece (a destroyed OutputFile that was not committed is
// removed, so an exception or an early return leaves nothing behind):
//     OutputFile file(path, SaveMode::replace, Durability::synced);
//     file.write(piece); ...
//     const OutputStatus status = file.commit();
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glymr {

enum class SaveMode {
    replace,     // create, or replace what is there
    create_new,  // fail (EEXIST) rather than touch anything that exists
};

enum class Durability {
    ordinary,  // placed when the rename is done
    synced,    // also the file's bytes and the folder's entry on the disk (fsync) before success
};

enum class FolderLink {
    followed,  // the folder may be a symbolic link (one the user named)
    refused,   // the folder's own name must not be one
};

// Where a failure happened: `create` when the name is taken (also by a file
// that appeared meanwhile) or no file could be created in the folder;
// `write` when writing, closing or renaming the file failed.
enum class OutputStep { create, write };

struct OutputStatus {
    int error = 0;  // 0 once the file is in place; errno's reason otherwise
    OutputStep step = OutputStep::create;

    bool ok() const { return error == 0; }
};

class OutputFile {
public:
    // Creates the temporary file beside `path`; a failure is kept and given
    // by status() and commit().
    OutputFile(const std::filesystem::path& path, SaveMode mode, Durability durability = Durability::ordinary,
               FolderLink folder_link = FolderLink::followed);
    // A file not committed is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends bytes (buffered). False once anything has failed; the reason
    // stays for commit().
    bool write(const void* bytes, std::size_t count);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

    // The first failure so far, or ok.
    const OutputStatus& status() const { return status_; }

    // Writes what is buffered, flushes, closes and renames the file into
    // place; on any failure removes it. Called once.
    OutputStatus commit();

    // Gives up: the temporary file is removed at once, and the status is the
    // failure already met or else `error`.
    OutputStatus abandon(int error);

private:
    void create_temporary();
    void open_in_place();
    bool flush_buffer();
    void place();
    void fail(int error, OutputStep step);
    void remove_temporary();

    std::string name_;       // the target's name inside its folder
    std::string temporary_;  // the temporary file's name inside the folder; empty when none exists
    int folder_ = -1;        // the target's folder, opened once so every step happens in the same one
    int fd_ = -1;
    SaveMode mode_;
    Durability durability_;
    bool in_place_ = false;  // a device or FIFO written into directly: nothing to rename
    std::vector<char> buffer_;
    OutputStatus status_;
};

// The whole file in one call.
OutputStatus write_output_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                               Durability durability = Durability::ordinary,
                               FolderLink folder_link = FolderLink::followed);

}  // namespace glymr
