#pragma once
// One manifest row: checked against the record it names, its picture read
// and matched to palette indices, and encoded as a new record when it no
// longer shows what the record draws.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/container_writer.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "system/file_system.h"
#include "data/work_budget.h"
#include "catalog/grab_chunk.h"
#include "catalog/manifest_reader.h"
#include "import/picture_siblings.h"
#include "import/transparency_rule.h"
#include "render/palette.h"
#include "render/sprite_encoder.h"

namespace glymr {

struct ImportContext {
    const FileImage& image;
    const ImageDirectory& directory;
    std::filesystem::path folder;  // where the manifest and its pictures are
    const WideColours& colours;
    bool nearest = false;
    FileSystem& fs;
    TransparencyRule transparency{};
    const PictureSiblings& siblings;  // the folder's pictures by stem
};

struct RowResult {
    std::string problem;  // empty when the row could be read
    bool changed = false;
    // Where a picture of another format, of the same stem, was newer than the
    // one the row names: its name, and how many pictures the stem has.
    std::string read_from;
    std::size_t siblings = 0;
    std::int32_t old_end = 0;  // where the record ends now
    // Changed rows: what the new record must draw, around which pixel of
    // it, and the record.
    IndexedPicture picture;
    PictureOrigin origin;
    ByteString record;
    std::int64_t nearest = 0;  // pixels given the nearest colour
    // What is worth a word though the row can go in, each naming the picture.
    std::vector<std::string> warnings;
};

// The picture read is the newest of those of its stem; its origin is its
// grAb chunk's, or the manifest row's where the picture has none or it still
// says what the export wrote. A picture of a --scale N export is read back
// one pixel a block of N x N. Each row pays
// from `budget` for the walk of its record and the pixels of the record and
// the picture, before it paints or matches them; one that finds the budget
// spent is refused.
RowResult import_row(const ManifestEntry& entry, const ImportContext& context, WorkBudget& budget);

}  // namespace glymr
