#pragma once
// The pictures of one data file, written one after another: each record
// once however many entries list it, within the file's total of pixels,
// until a failure that would only recur or a signal to stop.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/file_image.h"
#include "catalog/manifest.h"
#include "catalog/picture_budget.h"
#include "export/export_options.h"
#include "export/export_world.h"
#include "render/palette.h"

namespace glymr {

struct PicturesWritten {
    std::vector<ManifestRow> rows;    // the manifest's rows of the pictures written, in plan order
    std::size_t pictures = 0;         // distinct pictures written
    std::vector<std::string> failed;  // pictures tried that could not be written
    int status = 0;                   // -1 when anything was left out or failed
    PicturesEnd end = PicturesEnd::all_tried;
};

// Paints and writes the `planned` pictures of `file` into `folder`, saying
// on world.errors what was left out and why. `written` grows as pictures
// are written, so that a caller sees them also when an exception ends it.
void write_pictures(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                    const std::vector<ManifestRow>& planned, const WideColours& palette, const ExportOptions& options,
                    const ExportWorld& world, PicturesWritten& written);

// The distinct pictures among `planned`: rows of one record share one.
std::size_t distinct_pictures(const std::vector<ManifestRow>& planned);

}  // namespace glymr
