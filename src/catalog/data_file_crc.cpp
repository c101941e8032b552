// The one file of the catalog that uses zlib, which the page's module
// goes without: it computes the same checksum itself
// (src/web/module/data_file_crc.cpp).
#include <zlib.h>

#include <filesystem>

#include "catalog/data_identity.h"

namespace glymr {

DataIdentity identify_data_file(const std::string& path, const FileImage& image)
{
    DataIdentity identity;
    identity.name = std::filesystem::path(path).filename().string();
    identity.bytes = static_cast<std::int64_t>(image.data.size());
    // A loaded file's size fits an int32, and so zlib's uInt.
    identity.crc32 = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), image.data.data(), static_cast<uInt>(image.data.size())));
    return identity;
}

}  // namespace glymr
