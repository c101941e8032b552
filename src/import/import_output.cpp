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

// The backups of DATAFILE: DATAFILE.bak, the file as it was before the
// first in-place round, then DATAFILE.bak.2, .bak.3, ... one per later round.
std::string backup_name(const std::string& data_path, std::uint64_t round)
{
    std::string name = data_path + ".bak";
    if (round != 1)
        name.append(".").append(std::to_string(round));
    return name;
}

// The first backup name that nothing holds: each name tried is one more
// backup there, so the search grows with the backups alone.
std::string free_backup_name(const std::string& data_path)
{
    for (std::uint64_t round = 1;; ++round) {
        const std::string name = backup_name(data_path, round);
        std::error_code error;
        if (std::filesystem::symlink_status(name, error).type() == std::filesystem::file_type::not_found) return name;
    }
}

// Whether `replaced`, a link's target, is one of the backups of `data_path`.
bool is_backup_of(const std::filesystem::path& replaced, const std::string& data_path)
{
    const std::filesystem::path first = with_folder_resolved(backup_name(data_path, 1));
    if (replaced.parent_path() != first.parent_path()) return false;
    const std::string name = replaced.filename().string();
    const std::string stem = first.filename().string();
    if (!name.starts_with(stem)) return false;
    const std::string round = name.substr(stem.size());
    return round.empty() ||
           (round.size() > 1 && round[0] == '.' && round.find_first_not_of("0123456789", 1) == std::string::npos);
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
    if (through_link && is_backup_of(replaced, data_path)) {
        result.problem = shown + " is a link to " + replaced.string() + ", one of its own backups; nothing written";
        return result;
    }
    const std::string backup = free_backup_name(data_path);
    clear_stale_temporaries({backup, replaced}, result.notes);

    // A backup is never replaced, --force or not: the name was free, and
    // one that appeared meanwhile is kept.
    const OutputStatus kept =
        write_in_pieces(backup, old_bytes, SaveMode::create_new, kept_as(old), stopped, result.interrupted);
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
    // The copy was made only for this run.
    std::filesystem::remove(backup, error);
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
