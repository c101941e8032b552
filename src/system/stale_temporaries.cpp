/*
 * Scans a folder for names shaped like temporary files, picks those whose target part matches a
 * given name, and deletes the ones whose lock can be taken. Gathering, sorting and removing run
 * over one open directory descriptor, so the checks and unlinks stay in the same folder even if
 * its path changes meanwhile. The outcome is two lists, which the note function turns into lines
 * of text.
 */
#include "system/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "system/temporary_name.h"

namespace glymr {

namespace {

// Shown by name in a note; past that a count.
constexpr std::size_t NAMES_SHOWN = 3;

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The owner must be the effective user, and a second hard link raises the count to 2, which leaves
// the file alone.
bool one_of_ours(const struct stat& file)
{
    return S_ISREG(file.st_mode) && file.st_uid == geteuid() && file.st_nlink == 1;
}

enum class Found { removed, not_stale, kept };

// Removes `name` from `folder` when it is one of ours and nobody holds its
// lock; `error` says why a stale one stays.
Found remove_if_stale(int folder, const char* name, int& error)
{
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !one_of_ours(seen)) return Found::not_stale;
    // O_NONBLOCK keeps the open from hanging if a FIFO took the name after the check above;
    // O_NOFOLLOW makes it fail on a symlink put there.
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return Found::kept;
    }
    Found found = Found::not_stale;
    struct stat opened {};
    // The name may have passed to another file between the two calls; device and inode show
    // whether the descriptor is the file that was checked.
    if (::fstat(fd, &opened) == 0 && same_file(seen, opened)) {
        // LOCK_NB returns at once instead of waiting for a writer to finish; closing the
        // descriptor gives the lock up.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Locked: a run is writing it. Anything else: no locks here, so
            // nothing tells a stale one from one being written.
            error = errno;
            found = errno == EWOULDBLOCK ? Found::not_stale : Found::kept;
        } else {
            // Still the same file at that name, now that it is locked.
            struct stat again {};
            // The lock belongs to the open file, not to its name: a writer may have renamed the
            // file away just before the lock was taken, and then the result stays not_stale.
            if (::fstatat(folder, name, &again, AT_SYMLINK_NOFOLLOW) == 0 && same_file(seen, again)) {
                found = ::unlinkat(folder, name, 0) == 0 ? Found::removed : Found::kept;
                error = errno;
            }
        }
    }
    ::close(fd);
    return found;
}

// With 5 names, three are listed and " and 2 more" follows.
std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < NAMES_SHOWN; ++i) text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > NAMES_SHOWN) text += " and " + std::to_string(names.size() - NAMES_SHOWN) + " more";
    return text;
}

}  // namespace

StaleTemporaries remove_stale_temporaries(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                          FolderLink folder_link)
{
    StaleTemporaries found;
    std::unordered_set<std::string> targets;
    // Temporary names hold at most KEPT_NAME_BYTES of the target, so a 230-byte name must be cut
    // to 200 here to match.
    for (const std::string& name : names) targets.insert(name.substr(0, KEPT_NAME_BYTES));
    const int no_link = folder_link == FolderLink::refused ? O_NOFOLLOW : 0;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | no_link);
    if (fd < 0) return found;
    // On success the stream owns the descriptor and closedir closes it; only a failed fdopendir
    // leaves that to this function.
    DIR* const entries = ::fdopendir(fd);
    if (entries == nullptr) {
        ::close(fd);
        return found;
    }
    // Gathered first: the folder is not changed while it is read.
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(entries)) {
        const std::optional<std::string_view> target = temporary_target(entry->d_name);
        if (target && targets.contains(std::string(*target))) candidates.emplace_back(entry->d_name);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& name : candidates) {
        int error = 0;
        const Found what = remove_if_stale(::dirfd(entries), name.c_str(), error);
        if (what == Found::removed) found.removed.push_back(name);
        if (what == Found::kept) found.kept.push_back(name + " (" + std::strerror(error) + ")");
    }
    ::closedir(entries);
    return found;
}

std::vector<std::string> stale_temporaries_note(const std::filesystem::path& folder, const StaleTemporaries& found)
{
    const std::string shown = folder.empty() ? "." : folder.string();
    const auto files = [](std::size_t count) {
        return std::to_string(count) + (count == 1 ? " temporary file" : " temporary files");
    };
    std::vector<std::string> lines;
    if (!found.removed.empty())
        lines.push_back("removed " + files(found.removed.size()) + " that a killed run left in " + shown + ": " +
                        listed(found.removed));
    if (!found.kept.empty())
        lines.push_back(files(found.kept.size()) + " that a killed run left in " + shown +
                        " could not be removed: " + listed(found.kept));
    return lines;
}

}  // namespace glymr
