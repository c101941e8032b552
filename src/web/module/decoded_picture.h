#pragma once
// A picture dropped on the page, decoded by the page's script (web/picture_decode.js)
// and laid out for the module's importer in the file the picture had, under
// its own name. The script keeps what the browser would lose: an indexed
// PNG's indices, palette and tRNS entries, and the grAb chunk.
//
// Every number little-endian:
//   0  8 bytes   DECODED_PICTURE_SIGNATURE
//   8  u32       width
//  12  u32       height
//  16  u8        DecodedKind
//  17  u8        1 when the picture has a grAb chunk
//  18  u32       the length of the chunk's data
//  22  8 bytes   its first GRAB_CHUNK_BYTES bytes
//  30  u16       palette entries (indexed)
//  32  u16       tRNS entries (indexed)
//  34            indexed: the palette's red, green, blue, the tRNS alphas,
//                then one index a pixel; rgba: four bytes a pixel;
//                refused: what is wrong with the picture, in UTF-8
#include <array>
#include <cstddef>
#include <cstdint>

namespace glymr {

inline constexpr std::array<std::uint8_t, 8> DECODED_PICTURE_SIGNATURE{'G', 'L', 'Y', 'M', 'R', 'D', 'E', 'C'};
inline constexpr std::size_t DECODED_HEADER_BYTES = 34;

enum class DecodedKind : std::uint8_t { rgba = 0, indexed = 1, refused = 2 };

}  // namespace glymr
