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

// What became of one file.
struct FileExported {
    int status = 0;                // 0 when every picture and both manifests were written; -1 after saying why not
    std::size_t pictures = 0;      // pictures written
    bool without_sprites = false;  // --recursive passed it over: no sprite in it, nothing written or said
    bool out_of_memory = false;    // memory ran out: what it had written is taken away again
};

// Exports one file, its status 0 when every picture and both manifests
// were written; -1 after printing why not. Existing files are left alone unless `options.force`: then none
// of this file's outputs is written. Running out of memory fails this file
// alone, and takes away what it had written.
FileExported export_file(const std::string& file, const std::filesystem::path& folder, const ExportOptions& options,
                         const ExportWorld& world);

}  // namespace glymr
