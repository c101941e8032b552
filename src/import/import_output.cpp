#include "import/import_output.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "system/safe_output.h"
#include "system/stale_temporaries.h"

namespace glymr {

namespace {

// A stop signal is looked for between two pieces of this size.
constexpr std::size_t PIECE_BYTES = 1 << 20;

std::string failure(const std::string& path, const OutputStatus& status)
{
    if (status.error == EEXIST && status.step == OutputStep::create && !status.not_regular)
        return path + " already exists; not replaced (--force replaces it)";
    return "cannot write " + path + ": " + output_reason(status);
}

// Written in pieces so that a stop signal ends it between two, the file
// then not written at all; `interrupted` says so.
OutputStatus write_in_pieces(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, SaveMode mode,
                             const OutputOptions& options, const std::function<bool()>& stopped, bool& interrupted)
{
    OutputFile file(path, mode, options);
    for (std::size_t at = 0; at < bytes.size() && file.status().ok(); at += PIECE_BYTES) {
        if ((interrupted = stopped())) return file.abandon(EINTR);
        file.write(bytes.data() + at, std::min(PIECE_BYTES, bytes.size() - at));
    }
    if ((interrupted = stopped())) return file.abandon(EINTR);
    return file.commit();
}

// Temporary files that a killed run left beside the files of `paths` are
// cleared before this run writes them; what was found is told, folder by folder.
void clear_stale_temporaries(const std::vector<std::filesystem::path>& paths, std::vector<std::string>& notes)
{
    std::map<std::filesystem::path, std::vector<std::string>> names_by_folder;
    for (const std::filesystem::path& path : paths) names_by_folder[path.parent_path()].push_back(path.filename());
    for (const auto& [folder, names] : names_by_folder) {
        const std::vector<std::string> lines = stale_temporaries_note(folder, remove_stale_temporaries(folder, names));
        notes.insert(notes.end(), lines.begin(), lines.end());
    }
}

// The file that --in-place replaces: the data file itself, or the file its
// symbolic link (and any link that one names) points at.
std::filesystem::path file_replaced(const std::string& data_path, std::error_code& error)
{
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(data_path, error))) return data_path;
    return std::filesystem::canonical(data_path, error);
}

// The path of `path` with every link of its folder resolved, its own name as it is.
std::filesystem::path with_folder_resolved(const std::filesystem::path& path)
{
    std::error_code ignored;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    return std::filesystem::weakly_canonical(folder, ignored) / path.filename();
}

OutputOptions kept_as(const struct stat& old)
{
    OutputOptions options;
    options.durability = Durability::synced;
    options.attributes = FileAttributes{.mode = old.st_mode, .owner = old.st_uid, .group = old.st_gid};
    return options;
}

void note_what_changed(const std::string& shown, const std::filesystem::path& replaced, const struct stat& old,
                       std::vector<std::string>& notes)
{
    if (old.st_nlink > 1) {
        const auto others = static_cast<unsigned long long>(old.st_nlink - 1);
        notes.push_back(shown + " had " + std::to_string(others) + " more hard link" + (others == 1 ? "" : "s") +
                        " to it, which " + (others == 1 ? "keeps" : "keep") +
                        " the old bytes: the new file is a file of its own");
    }
    struct stat now {};
    if (::stat(replaced.c_str(), &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid))
        notes.push_back(shown + " now belongs to user " + std::to_string(now.st_uid) + ", group " +
                        std::to_string(now.st_gid) + ": its owner (user " + std::to_string(old.st_uid) + ", group " +
                        std::to_string(old.st_gid) + ") can be given back only by root");
}

ImportWrite write_in_place(const ImportOptions& options, const std::string& data_path,
                           const std::vector<std::uint8_t>& old_bytes, const std::vector<std::uint8_t>& bytes,
                           const std::function<bool()>& stopped)
{
    const std::string& shown = options.file;
    ImportWrite result;
    std::error_code error;
    const std::filesystem::path replaced = file_replaced(data_path, error);
    struct stat old {};
    if (error || ::stat(replaced.c_str(), &old) != 0) {
        result.problem = "cannot write " + data_path + ": " + (error ? error.message() : std::strerror(errno)) +
                         "; it is left as it was";
        return result;
    }
    const bool through_link = replaced != std::filesystem::path(data_path);
    const std::string backup = data_path + ".bak";
    if (through_link && with_folder_resolved(backup) == replaced) {
        result.problem = shown + " is a link to " + backup + ", its own backup; nothing written";
        return result;
    }
    clear_stale_temporaries({backup, replaced}, result.notes);

    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    const OutputStatus kept = write_in_pieces(backup, old_bytes, mode, kept_as(old), stopped, result.interrupted);
    if (!kept.ok()) {
        result.problem = result.interrupted ? shown + ": interrupted; nothing written"
                                            : failure(backup, kept) + "; " + data_path + " left as it was";
        return result;
    }
    OutputStatus status;
    if (!(result.interrupted = stopped()))
        status = write_in_pieces(replaced, bytes, SaveMode::replace, kept_as(old), stopped, result.interrupted);
    if (!result.interrupted && status.ok()) {
        result.written = shown + " (" + (through_link ? "through its link, " + replaced.string() + "; " : "") +
                         "the old one kept as " + backup + ")";
        note_what_changed(shown, replaced, old, result.notes);
        return result;
    }
    // A copy made only for this run goes with it; one --force replaced was a copy of the same bytes.
    if (mode == SaveMode::create_new) std::filesystem::remove(backup, error);
    result.problem = result.interrupted ? shown + ": interrupted; it is left as it was"
                                        : failure(replaced.string(), status) + "; it is left as it was";
    return result;
}

}  // namespace

ImportWrite write_result(const ImportOptions& options, const std::string& data_path,
                         const std::vector<std::uint8_t>& old_bytes, const std::vector<std::uint8_t>& bytes,
                         const std::function<bool()>& stopped)
{
    if (options.in_place) return write_in_place(options, data_path, old_bytes, bytes, stopped);
    ImportWrite result;
    clear_stale_temporaries({options.out}, result.notes);
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    OutputOptions synced;
    synced.durability = Durability::synced;
    const OutputStatus status = write_in_pieces(options.out, bytes, mode, synced, stopped, result.interrupted);
    if (result.interrupted)
        result.problem = options.file + ": interrupted; nothing written";
    else if (!status.ok())
        result.problem = failure(options.out, status);
    else
        result.written = options.out;
    return result;
}

}  // namespace glymr
