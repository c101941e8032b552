#pragma once
// Pictures coming back from a paint program: PNG of any colour type and bit
// depth libpng reads, with its origin from its grAb chunk, and every other
// format SDL_image reads for the importer (BMP of every kind, GIF, PCX, LBM,
// TGA, QOI, WebP, XCF), each read into 8-bit colours with alpha, and for
// indexed pictures their indices. Each picture's size is checked against the
// importer's limit from its header, before its pixels are decoded.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/grab_chunk.h"

namespace glymr {

// Largest picture read, in pixels: the exporter's own limit, so that a
// hostile header cannot make the importer take unbounded memory.
inline constexpr std::int64_t MAX_IMPORT_PIXELS = std::int64_t{1} << 24;
// Largest side, in pixels.
inline constexpr std::uint32_t MAX_IMPORT_SIDE = 1u << 24;

// Whether a picture of that size, empty or past either limit, is refused.
bool picture_too_large(std::uint64_t width, std::uint64_t height);

struct ReadPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, row-major from the top left
    bool indexed = false;
    std::vector<std::uint8_t> indices;  // indexed only, one a pixel
    std::vector<std::uint8_t> palette;  // indexed only: red, green, blue of each entry listed
    std::optional<PictureOrigin> origin;  // a PNG's grAb chunk, the first where there are several
};

// Empty when `bytes`, the picture file `name` (whose extension tells a TGA),
// were read into `picture`; otherwise what is wrong with them.
std::string read_picture(std::span<const std::uint8_t> bytes, std::string_view name, ReadPicture& picture);

// The colours of an indexed picture's pixels from its palette, each entry
// of `alpha` the alpha of the entry it lists (255 past them). An index the
// palette does not list is an error, as in any reader that shows the picture.
std::string colour_by_palette(ReadPicture& picture, const std::vector<std::uint8_t>& alpha);

// The headers of every format but GIF and LBM lie within this many bytes
// of the file's start.
inline constexpr std::size_t PICTURE_HEADER_BYTES = 54;

struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const PictureSize&) const = default;
};

// How many of the first bytes of the picture file `name`, beginning with
// `front` (PICTURE_HEADER_BYTES of it, or all of a shorter file), its size
// needs: PICTURE_HEADER_BYTES, or SIZE_MAX (the whole file) for a GIF or LBM.
std::size_t picture_header_bytes(std::span<const std::uint8_t> front, std::string_view name);

// The size a picture's header gives, from the first bytes of the file
// `name` (as many as picture_header_bytes says, or all of a shorter file)
// and without decoding any pixel: empty when `front` begins a picture that
// read_picture would take at that size; otherwise what is wrong.
std::string read_picture_size(std::span<const std::uint8_t> front, std::string_view name, PictureSize& size);

}  // namespace glymr
