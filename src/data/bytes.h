#pragma once
// Little- and big-endian field readers over the file image. A field is
// assembled byte by byte whatever the host's byte order, and only when all of
// its bytes lie inside the image: the readers give nothing otherwise.
#include <cstdint>
#include <optional>

#include "data/file_image.h"

namespace glymr {

// True when bytes [position, position + length) all lie inside the image.
inline bool bytes_present(const FileImage& image, std::int64_t position, std::int64_t length)
{
    return position >= 0 && length >= 0 && position + length <= image.size;
}

inline std::optional<std::uint32_t> read_le24(const FileImage& image, std::int64_t p)
{
    if (!bytes_present(image, p, 3)) return std::nullopt;
    const std::uint8_t* b = image.data.data() + p;
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16;
}

inline std::optional<std::uint32_t> read_le32(const FileImage& image, std::int64_t p)
{
    if (!bytes_present(image, p, 4)) return std::nullopt;
    const std::uint8_t* b = image.data.data() + p;
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

inline std::optional<std::uint32_t> read_be32(const FileImage& image, std::int64_t p)
{
    if (!bytes_present(image, p, 4)) return std::nullopt;
    const std::uint8_t* b = image.data.data() + p;
    return std::uint32_t{b[3]} | std::uint32_t{b[2]} << 8 | std::uint32_t{b[1]} << 16 |
           std::uint32_t{b[0]} << 24;
}

}  // namespace glymr
