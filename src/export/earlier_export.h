#pragma once
// What --force does with an earlier export in the same folder: the pictures
// its manifest listed that this run does not write again are removed, so
// that none is left over, and nothing else in the folder is touched.
#include <filesystem>
#include <string>
#include <vector>

#include "system/console.h"
#include "catalog/manifest.h"

namespace glymr {

// The pictures that `folder`'s manifest.json lists, when it can be read:
// names of PNG and BMP files inside the folder itself (nothing with a folder
// in it is taken). Empty without a readable manifest.
std::vector<std::string> pictures_listed(const std::filesystem::path& folder);

// Removes each of `listed` that `written` does not name again, when it is a
// plain file (a link, a folder or anything else of that name stays). Gives
// how many were removed; a removal that fails is said on `errors`.
std::size_t remove_left_over(const std::filesystem::path& folder, const std::vector<std::string>& listed,
                             const std::vector<ManifestRow>& written, const Console& errors);

}  // namespace glymr
