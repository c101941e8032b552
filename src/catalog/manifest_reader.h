#pragma once
// Reading the manifest.json an export wrote: one row per picture, tying it
// to the record it came from and the place of the record's origin in it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/sprite_walk.h"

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
};

// "manifest row N (PICTURE)", or "manifest row N" before its picture is known.
std::string row_name(const ManifestEntry& entry);

// Empty when `text` is a manifest; otherwise what is wrong with it, naming
// the row. The work grows with the text.
std::string read_manifest(std::string_view text, std::vector<ManifestEntry>& entries);

}  // namespace glymr
