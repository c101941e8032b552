#pragma once
// Which data file a manifest describes: its name, its size and the CRC-32
// (zlib's) of its bytes, so that the importer can tell a manifest of
// another file, or of this file before it changed, from its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/file_image.h"

namespace glymr {

struct DataIdentity {
    std::string name;  // the file's name without its folder
    std::int64_t bytes = 0;
    std::uint32_t crc32 = 0;
};

// The identity of the file at `path`, whose bytes `image` holds.
DataIdentity identify_data_file(const std::string& path, const FileImage& image);

// Whether both name the same bytes, whatever the file is called now.
bool same_contents(const DataIdentity& a, const DataIdentity& b);

// The CRC-32 as the manifest writes it: eight lower-case hex digits.
std::string crc32_text(std::uint32_t crc32);
std::optional<std::uint32_t> crc32_from_text(std::string_view text);

// "FIGHTER.WC1 (6512 bytes, CRC-32 1c291ca3)"
std::string identity_phrase(const DataIdentity& identity);

}  // namespace glymr
