#pragma once
// What --force does with an earlier export in the same folder: once a run
// is complete, the pictures its manifest listed that this run did not write
// again are removed, so that none is left over. Only names this program
// gives its own pictures are ever taken, so nothing else in the folder is
// touched.
#include <filesystem>
#include <string>
#include <vector>

#include "export/picture_writer.h"
#include "system/console.h"
#include "system/file_system.h"

namespace glymr {

// The pictures that `folder`'s manifest.json lists under a name an export
// with picture stem `stem` gives (STEM_0000.png or .bmp, no control
// character in it). Empty unless manifest.json is a regular file itself
// (no link, FIFO or device), loaded as the importer loads it, and reads as a
// manifest to its last row.
std::vector<std::string> pictures_listed(const std::filesystem::path& folder, const std::string& stem,
                                         FileSystem& fs);

// Removes each of `listed` that this run neither wrote nor failed to write
// (the earlier picture of that name then stays), when it is a plain file (a
// link, a folder or anything else of that name stays). Gives how many were
// removed; a removal that fails is said on `errors`.
std::size_t remove_left_over(const std::filesystem::path& folder, const std::vector<std::string>& listed,
                             const PicturesWritten& written, const Console& errors);

}  // namespace glymr
