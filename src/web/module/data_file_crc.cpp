// The CRC-32 that names a data file in the manifests the importer reads and
// rewrites, for the module, which is built without zlib: the same checksum
// (reflected, polynomial 0xEDB88320) zlib's crc32 gives.
#include <array>
#include <filesystem>

#include "catalog/data_identity.h"

namespace glymr {

namespace {

constexpr std::array<std::uint32_t, 256> crc_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> CRC_TABLE = crc_table();

}  // namespace

DataIdentity identify_data_file(const std::string& path, const FileImage& image)
{
    DataIdentity identity;
    identity.name = std::filesystem::path(path).filename().string();
    identity.bytes = static_cast<std::int64_t>(image.data.size());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : image.data) crc = CRC_TABLE[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    identity.crc32 = crc ^ 0xFFFFFFFFu;
    return identity;
}

}  // namespace glymr
