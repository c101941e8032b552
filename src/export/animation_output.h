#pragma once
// The animation of one data file's pictures (all of them, or those of the
// directory entries --gif lists) and its frame list, written beside the
// pictures once they are.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/manifest.h"
#include "data/file_image.h"
#include "export/export_options.h"
#include "render/palette.h"
#include "export/export_world.h"

namespace glymr {

// What of the animation is on the disk: to be taken away when memory runs out.
struct AnimationFiles {
    bool animation = false;
    bool list = false;
};

// `written` holds the manifest's rows of the pictures written, in plan
// order; `entries` is the directory's count. 0, or -1 after saying why not.
int write_animation_files(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                          const std::vector<ManifestRow>& written, std::int32_t entries, const WideColours& palette,
                          const ExportOptions& options, const ExportWorld& world, AnimationFiles& files);

}  // namespace glymr
