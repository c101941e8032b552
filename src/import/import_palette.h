#pragma once
// The palette whose colours the pictures are matched against: the one named
// on the command line, else the one the manifest says the export used.
#include <string>
#include <vector>

#include "system/file_system.h"
#include "data/format.h"
#include "palette/palette_file.h"
#include "catalog/manifest_reader.h"

namespace glymr {

// `option` is the --palette text (empty when not given): a built-in name or
// a palette file. Without it, the manifest's palette must be a built-in one
// (a palette file is named there only by its name, so it must be given
// again); a manifest that names none means the palette of the file's kind,
// as the export chose. Empty when `chosen` is filled; otherwise what is wrong.
std::string choose_picture_palette(const std::string& option, const std::vector<ManifestEntry>& entries,
                                   FormatKind kind, FileSystem& fs, PaletteChoice& chosen);

}  // namespace glymr
