#pragma once
// Reading the manifest.json an export wrote: one row per picture, tying it
// to the record it came from and the place of the record's origin in it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/data_identity.h"
#include "render/sprite_walk.h"
#include "system/file_system.h"

namespace glymr {

struct ManifestEntry {
    std::size_t row = 0;  // its place in the manifest, counted from 1
    std::string picture;  // a file name inside the manifest's folder
    bool from_scan = false;
    std::int32_t index = -1;  // the directory entry; -1 for a scan find
    std::int32_t offset = 0;
    std::int32_t end = 0;
    SpriteHeader header;
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string palette;                    // empty when the manifest names none
    std::optional<std::uint8_t> background; // the index of undrawn pixels in a BMP
    std::optional<DataIdentity> data;       // absent in a manifest of an earlier version
};

// The most a manifest may hold: some 120 000 rows of an export, which
// writes some 280 bytes a row.
inline constexpr std::size_t MAX_MANIFEST_BYTES = std::size_t{32} << 20;
// How deep its lists and objects may nest: an export's rows are objects in
// one list, so 2 deep.
inline constexpr int MAX_MANIFEST_NESTING = 8;

// "manifest row N (PICTURE)", or "manifest row N" before its picture is
// known; the picture's name as a terminal may show it.
std::string row_name(const ManifestEntry& entry);

// Empty when `text` is a manifest; otherwise what is wrong with it, naming
// the row. A text larger than MAX_MANIFEST_BYTES is refused unread, one
// nesting deeper than MAX_MANIFEST_NESTING where that begins. The work and
// the memory grow with the text.
std::string read_manifest(std::string_view text, std::vector<ManifestEntry>& entries);

// The manifest `path` names, which must be a regular file, read as above;
// never more than MAX_MANIFEST_BYTES + 1 bytes of it are read. Empty, or
// what is wrong, naming the file; `bytes` is what was read.
std::string read_manifest_file(const std::string& path, FileSystem& fs, std::vector<ManifestEntry>& entries,
                               std::int64_t& bytes);

}  // namespace glymr
