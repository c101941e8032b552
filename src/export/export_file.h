#pragma once
// Exporting one data file: opened as the viewer opens it, then a picture
// for every directory entry (and every record the scan finds) and the
// manifests listing them.
#include <filesystem>
#include <string>

#include "export/export_options.h"
#include "export/export_world.h"

namespace glymr {

// Where the pictures of `file` go: --out for a single file, a folder named
// after the file inside --out for several, or in the current folder. The
// folder's name is own_folder_name's.
std::filesystem::path output_folder(const std::string& file, const ExportOptions& options);

// 0 when every picture and both manifests were written; -1 after printing
// why not. Existing files are left alone unless `options.force`: then none
// of this file's outputs is written. Running out of memory fails this file
// alone, and takes away what it had written.
int export_file(const std::string& file, const std::filesystem::path& folder, const ExportOptions& options,
                const ExportWorld& world);

}  // namespace glymr
