#pragma once
// Writing a file so that it is complete or absent, and never through a link.
//
// The bytes go to a file made anew in the target's folder: where the file
// system allows it one without a name (O_TMPFILE), which is given the
// target's name only once it is whole (linked from its descriptor, or
// through /proc where the kernel keeps that to privileged processes), so
// that nothing is ever left of it if the program dies; elsewhere a hidden
// temporary file (temporary_name.h, O_EXCL | O_NOFOLLOW), renamed to the
// target's name once it is whole.
// Whatever fails on the way, the temporary file is removed and errno's
// reason given back; nothing is printed here.
//
//   SaveMode::create_new  nothing of that name may exist, also not one that
//                         appears while the file is written (the file takes
//                         the name only where none is).
//   SaveMode::replace     a file of that name, or a symlink, is replaced:
//                         the link itself, never what it points at. Until
//                         the rename, the old file stays as it was. A folder
//                         of that name is refused (EISDIR); a FIFO, device
//                         or socket of that name is never opened nor
//                         replaced (EEXIST, not_regular).
//
// A named temporary file is locked (flock) while it is written, so that
// stale_temporaries.h can tell one that a killed run left behind.
//
// The folder is followed when it is a symbolic link, unless the caller
// says it must not be one (FolderLink::refused, ENOTDIR): a program writing
// into a folder it named itself then sends nothing elsewhere, also when a
// link takes the folder's place while it writes.
//
// A caller writing many files into one folder opens it once (OutputFolder)
// and names each file inside it: the folder is followed or refused as a
// link just as above, once, and its descriptor is held, so that a link
// swapped in for the folder afterwards cannot send the files elsewhere
// (they go on into the folder that was opened, or fail where it is gone).
// A name given inside it must be a plain name: one with a slash is refused
// (EINVAL), "", "." and ".." as a folder (EISDIR).
//
// Whole bytes at once:
//     const OutputStatus status = write_output_file(path, bytes, SaveMode::create_new);
//     if (!status.ok()) ... output_reason(status) ...
// Or piece by piece (a destroyed OutputFile that was not committed is
// removed, so an exception or an early return leaves nothing behind):
//     OutputFile file(path, SaveMode::replace, Durability::synced);
//     file.write(piece); ...
//     const OutputStatus status = file.commit();
// Many files into one folder:
//     const OutputFolder folder(path, FolderLink::refused);
//     write_output_file(folder, "a.png", bytes, SaveMode::create_new, options);
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glymr {

enum class SaveMode {
    replace,     // create, or replace what is there
    create_new,  // fail (EEXIST) rather than touch anything that exists
};

enum class Durability {
    ordinary,  // placed once it has the name
    synced,    // also the file's bytes and the folder's entry on the disk (fsync) before success
};

enum class FolderLink {
    followed,  // the folder may be a symbolic link (one the user named)
    refused,   // the folder's own name must not be one
};

// How the file is made before it takes the target's name.
enum class TemporaryKind {
    unnamed_where_possible,  // O_TMPFILE where the folder's file system has it, a named one elsewhere
    named,                   // always a named temporary file, as where O_TMPFILE is missing
};

// The mode and owner of a file the new one takes the place of.
struct FileAttributes {
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

struct OutputOptions {
    Durability durability = Durability::ordinary;
    FolderLink folder_link = FolderLink::followed;
    // Given: the new file gets this mode (umask aside) and, where this user
    // may give it, this owner and group. Not given: a new file's own (0666
    // less the umask, this user's).
    std::optional<FileAttributes> attributes;
    TemporaryKind temporary = TemporaryKind::unnamed_where_possible;
};

// Where a failure happened: `create` when the name is taken (also by a file
// that appeared meanwhile) or no file could be created in the folder;
// `write` when writing, closing or renaming the file failed.
enum class OutputStep { create, write };

struct OutputStatus {
    int error = 0;  // 0 once the file is in place; errno's reason otherwise
    OutputStep step = OutputStep::create;
    // With EEXIST: what holds the name is a FIFO, a device or a socket,
    // which is never written into nor replaced.
    bool not_regular = false;

    bool ok() const { return error == 0; }
};

// Why the file was not written, in words: errno's text, or that the name
// is held by something that is not a regular file.
std::string output_reason(const OutputStatus& status);

// One folder, opened once for the files written into it.
class OutputFolder {
public:
    // `folder` empty is the working folder. A failure is kept: every file
    // begun in it then fails at once with that reason (OutputStep::create).
    explicit OutputFolder(const std::filesystem::path& folder, FolderLink folder_link = FolderLink::followed);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // 0 once open, else errno's reason.
    int error() const { return error_; }

private:
    friend class OutputFile;
    int fd_ = -1;
    int error_ = 0;
    // Whether closing a file here may be the first to tell of a failed
    // write (a network or user-space file system), so that a file is
    // closed before it takes its name.
    bool close_reports_writes_ = true;
};

class OutputFile {
public:
    // Creates the temporary file beside `path`; a failure is kept and given
    // by status() and commit(). With SaveMode::create_new a name that is
    // taken is found when the file would take it, by commit().
    OutputFile(const std::filesystem::path& path, SaveMode mode, Durability durability = Durability::ordinary,
               FolderLink folder_link = FolderLink::followed);
    OutputFile(const std::filesystem::path& path, SaveMode mode, const OutputOptions& options);
    // The file `name` in `folder`, which outlives it; options.folder_link
    // was the folder's to heed.
    OutputFile(const OutputFolder& folder, std::string_view name, SaveMode mode, const OutputOptions& options);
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

    // Writes what is buffered, flushes, closes and gives the file its name;
    // on any failure removes it. Called once.
    OutputStatus commit();

    // Gives up: the temporary file is removed at once, and the status is the
    // failure already met or else `error`.
    OutputStatus abandon(int error);

private:
    void begin(const OutputFolder& folder, const OutputOptions& options);
    void create_file(const OutputOptions& options);
    bool open_unnamed(mode_t mode);
    void create_temporary(mode_t mode);
    void keep_attributes(const FileAttributes& attributes);
    bool flush_buffer();
    void place(int held);
    void place_unnamed(int held);
    void name_unnamed_temporary(int held);
    void copy_to_named_temporary(int held);
    void rename_into_place();
    void rename_refusing_a_name();
    bool name_replaceable();
    void fail(int error, OutputStep step);
    void refuse_not_regular();
    void refuse_taken_name();
    void remove_temporary();

    std::string name_;       // the target's name inside its folder
    std::string temporary_;  // the temporary file's name inside the folder; empty when none exists
    // The folder of the per-path entry, opened by this file.
    std::optional<OutputFolder> own_folder_;
    int folder_ = -1;  // the target's folder, opened once so every step happens in the same one
    bool close_reports_writes_ = true;
    int fd_ = -1;
    SaveMode mode_;
    Durability durability_;
    bool unnamed_ = false;  // made with O_TMPFILE: it has no name until it is whole
    bool existed_ = false;  // something stood at the name when the file was begun
    std::vector<char> buffer_;
    OutputStatus status_;
};

// The whole file in one call.
OutputStatus write_output_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                               Durability durability = Durability::ordinary,
                               FolderLink folder_link = FolderLink::followed);
OutputStatus write_output_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                               const OutputOptions& options);
OutputStatus write_output_file(const OutputFolder& folder, std::string_view name, std::string_view bytes,
                               SaveMode mode, const OutputOptions& options = {});

}  // namespace glymr
