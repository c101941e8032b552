#pragma once
// The check made before anything is written: the new file loaded and walked
// as the viewer does, and every record found where it must be, as it must be.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/sprite_picture.h"
#include "data/container_rebuild.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "data/format.h"
#include "import/new_file_kind.h"
#include "render/sprite_encoder.h"

namespace glymr {

// A record of the old file: kept byte for byte, or (with `picture`) one
// that must now draw `picture` with its origin at (origin_x, origin_y).
struct ExpectedRecord {
    std::int32_t offset = 0;
    std::int32_t end = 0;
    const IndexedPicture* picture = nullptr;
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
};

struct OldFile {
    const FileImage& image;
    const ImageDirectory& directory;
    const Detection& detection;
};

// The changed records' layouts as the check measured them in the new file,
// by their offsets there: the manifests describing that file take them.
using MeasuredRecords = std::unordered_map<std::int32_t, SpriteLayout>;

struct NewFileCheck {
    std::string problem;
    MeasuredRecords measured;
};

// No problem when `image`, the new file under the name and date `kind`
// gives it, is read as the old file was, lists as many sprites, each where
// `map` moved it, and every record of `records` is as it must be; otherwise
// the first difference.
NewFileCheck verify_new_file(const FileImage& image, const OldFile& old, const NewFileKind& kind,
                             const PositionMap& map, const std::vector<ExpectedRecord>& records);

}  // namespace glymr
