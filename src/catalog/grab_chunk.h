#pragma once
// The sprite's origin kept inside its PNG picture, in a private chunk named
// grAb (the name sprite tools of other games give the same two numbers), so
// that it travels with the picture and a paint program's canvas edit can be
// told by it:
//
//   chunk data + 0   x   32 bits, big-endian, signed: columns from the picture's left edge to the origin
//   chunk data + 4   y   32 bits, big-endian, signed: rows from the picture's top edge to the origin
//
// Both count the picture's own pixels, any --scale included; an origin left
// of or above the picture is negative. The chunk goes before the first IDAT.
// Plain bytes in and out: the PNG writer and reader frame the chunk.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace glymr {

// The chunk's name as libpng takes it, four letters and a terminating zero.
inline constexpr std::array<std::uint8_t, 5> GRAB_CHUNK_NAME{'g', 'r', 'A', 'b', 0};
inline constexpr std::size_t GRAB_CHUNK_BYTES = 8;

// Where the origin lies in a picture, from its top left pixel.
struct PictureOrigin {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const PictureOrigin&) const = default;
};

inline std::array<std::uint8_t, GRAB_CHUNK_BYTES> grab_chunk_data(PictureOrigin origin)
{
    std::array<std::uint8_t, GRAB_CHUNK_BYTES> data{};
    const std::uint32_t fields[] = {static_cast<std::uint32_t>(origin.x), static_cast<std::uint32_t>(origin.y)};
    for (std::size_t f = 0; f < 2; ++f)
        for (std::size_t i = 0; i < 4; ++i) data[4 * f + i] = static_cast<std::uint8_t>(fields[f] >> (8 * (3 - i)));
    return data;
}

// The origin a chunk's data holds; empty unless it is exactly GRAB_CHUNK_BYTES long.
inline std::optional<PictureOrigin> read_grab_chunk_data(std::span<const std::uint8_t> data)
{
    if (data.size() != GRAB_CHUNK_BYTES) return std::nullopt;
    std::uint32_t fields[2] = {0, 0};
    for (std::size_t f = 0; f < 2; ++f)
        for (std::size_t i = 0; i < 4; ++i) fields[f] = fields[f] << 8 | data[4 * f + i];
    return PictureOrigin{static_cast<std::int32_t>(fields[0]), static_cast<std::int32_t>(fields[1])};
}

}  // namespace glymr
