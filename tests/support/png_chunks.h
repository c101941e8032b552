#pragma once
// The chunks of a PNG file as stored, for the tests to see the ones a
// reader does not show, and to give a picture back the grAb chunk that a
// paint program left out when it saved it.
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/grab_chunk.h"
#include "support/test_support.h"

namespace glymr::testing {

struct PngChunk {
    std::string name;
    Bytes data;
};

inline constexpr std::size_t PNG_SIGNATURE_BYTES = 8;

inline std::uint32_t be32_at(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

// Every chunk after the signature, in file order.
inline std::vector<PngChunk> png_chunks(const Bytes& png)
{
    std::vector<PngChunk> chunks;
    std::size_t at = PNG_SIGNATURE_BYTES;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32_at(png, at);
        if (length > png.size() - at - 12) throw std::runtime_error("a PNG chunk runs past the file's end");
        const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
        chunks.push_back(
            {std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4), data), Bytes(data, data + length)});
        at += 12 + length;
    }
    return chunks;
}

inline void append_be32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, name, data and the CRC-32 of name and data.
inline void append_chunk(Bytes& out, const std::string& name, const Bytes& data)
{
    Bytes typed(name.begin(), name.end());
    typed.insert(typed.end(), data.begin(), data.end());
    append_be32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), typed.begin(), typed.end());
    append_be32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// `png` with `data` as its one grAb chunk, just before the first IDAT.
inline Bytes with_grab_data(const Bytes& png, const Bytes& data)
{
    Bytes out(png.begin(), png.begin() + PNG_SIGNATURE_BYTES);
    bool placed = false;
    for (const PngChunk& chunk : png_chunks(png)) {
        if (chunk.name == "grAb") continue;
        if (chunk.name == "IDAT" && !placed) {
            append_chunk(out, "grAb", data);
            placed = true;
        }
        append_chunk(out, chunk.name, chunk.data);
    }
    return out;
}

inline Bytes with_grab(const Bytes& png, PictureOrigin origin)
{
    const auto data = grab_chunk_data(origin);
    return with_grab_data(png, Bytes(data.begin(), data.end()));
}

}  // namespace glymr::testing
