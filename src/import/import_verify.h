#pragma once
// The check made before anything is written: the new file loaded and walked
// as the viewer does, and every record found where it must be, as it must be.
#include <cstdint>
#include <string>
#include <vector>

#include "data/container_rebuild.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "system/file_system.h"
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
    FormatKind kind;
    const std::string& shown_name;  // for detection, as the viewer names the file
    const std::string& path;
};

// Empty when `bytes` are recognised as the same kind, list as many sprites,
// each where `map` moved it, and every record of `records` is as it must
// be; otherwise the first difference.
std::string verify_new_file(const std::vector<std::uint8_t>& bytes, const OldFile& old, const PositionMap& map,
                            const std::vector<ExpectedRecord>& records, FileSystem& fs);

}  // namespace glymr
