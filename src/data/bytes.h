#pragma once
// Little- and big-endian field readers over the file image. A field is
// assembled byte by byte whatever the host's byte order, and only when all of
// its bytes lie inside the image: the readers give nothing otherwise. The
// writers store fields the same way into bytes being built.
#include <cstdint>
#include <optional>
#include <vector>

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

// The writers store `value` at `at`, which the caller has made room for.
inline void store_le24(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 3; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void store_le32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void store_be32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
}

}  // namespace glymr
