#pragma once
// Pictures coming back from a paint program: PNG of any colour type and bit
// depth libpng reads, and 8-bit BMP as the exporter writes it, each read
// into 8-bit colours with alpha, and for indexed pictures their indices; a
// PNG's origin from its grAb chunk.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog/grab_chunk.h"

namespace glymr {

// Largest picture read, in pixels: the exporter's own limit, so that a
// hostile header cannot make the importer take unbounded memory.
inline constexpr std::int64_t MAX_IMPORT_PIXELS = std::int64_t{1} << 24;

struct ReadPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, row-major from the top left
    bool indexed = false;
    std::vector<std::uint8_t> indices;  // indexed only, one a pixel
    std::vector<std::uint8_t> palette;  // indexed only: red, green, blue of each entry listed
    bool bmp = false;                   // a BMP, which has no transparency of its own
    std::optional<PictureOrigin> origin;  // a PNG's grAb chunk, the first where there are several
};

// Empty when `bytes` are a PNG or BMP picture read into `picture`;
// otherwise what is wrong with them.
std::string read_picture(std::span<const std::uint8_t> bytes, ReadPicture& picture);

// The headers of either kind lie within this many bytes of the file's start.
inline constexpr std::size_t PICTURE_HEADER_BYTES = 54;

struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const PictureSize&) const = default;
};

// The size a picture's header gives, from the first bytes of its file
// (PICTURE_HEADER_BYTES, or all of a shorter file) and without decoding
// any pixel: empty when `front` begins a PNG or BMP picture that
// read_picture would take at that size; otherwise what is wrong.
std::string read_picture_size(std::span<const std::uint8_t> front, PictureSize& size);

}  // namespace glymr
