#pragma once
// The sheet of one data file's pictures and its frame list, written beside
// the pictures once they are.
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/manifest.h"
#include "data/file_image.h"
#include "export/export_options.h"
#include "render/palette.h"
#include "system/console.h"

namespace glymr {

// What of the sheet is on the disk: to be taken away when memory runs out.
struct SheetFiles {
    bool picture = false;
    bool list = false;
};

// `pictures` has one row per picture, in export order. 0, or -1 after
// saying why not.
int write_sheet_files(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                      const std::vector<ManifestRow>& pictures, const WideColours& palette,
                      const ExportOptions& options, const Console& errors, SheetFiles& written);

}  // namespace glymr
