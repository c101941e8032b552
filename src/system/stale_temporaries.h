#pragma once
// Temporary files that a run killed outright (SIGKILL, a power cut) left
// beside the files it was writing. A run that is still writing holds a
// lock on its temporary file (safe_output.h), so one whose lock can be
// taken was left by a run that has gone.
#include <filesystem>
#include <string>
#include <vector>

#include "system/safe_output.h"

namespace glymr {

struct StaleTemporaries {
    std::vector<std::string> removed;  // in the order of their names
    // Left by a run that has gone, but could not be removed: each name with
    // the reason.
    std::vector<std::string> kept;
};

// Removes from `folder` the temporary files of any of `names` (files this
// program writes there) that no run is writing any more: only regular
// files of this user's with one link and a name temporary_name() gives.
// Nothing else is touched, and a folder that cannot be read has none.
StaleTemporaries remove_stale_temporaries(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                          FolderLink folder_link = FolderLink::followed);

// What was found: a line (without its end) for the removed ones and one for
// the kept ones; none when nothing was.
std::vector<std::string> stale_temporaries_note(const std::filesystem::path& folder, const StaleTemporaries& found);

}  // namespace glymr
