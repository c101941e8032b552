#pragma once
// Small data files shared by the detection and directory tests.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "data/directory.h"
#include "data/file_image.h"
#include "support/test_support.h"

namespace glymr::testing {

inline FileImage image_of(Bytes bytes)
{
    FileImage image;
    image.size = static_cast<std::int32_t>(bytes.size());
    image.data = std::move(bytes);
    return image;
}

// Little-endian 32-bit words laid end to end.
inline Bytes le_words(std::initializer_list<std::uint32_t> words)
{
    Bytes bytes;
    for (std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    return bytes;
}

inline void put_le32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void put_be32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

inline void append_text(Bytes& bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A 64-byte WC1 fighter file: three sub-files holding the sprites at 24,
// then 44 and 48, then 60.
inline Bytes wc1_fighter_file()
{
    return le_words({
        0x40, 0x10, 0x20, 0x34,  // size word 64; sub-files at 16, 32, 52
        0x10, 0x08, 0, 0,        // sub-file at 16, size 16: sprite at 24
        0x14, 0x0C, 0x10, 0, 0,  // sub-file at 32, size 20: sprites at 44, 48
        0x0C, 0x08, 0,           // sub-file at 52, size 12: sprite at 60
    });
}

// A 28-byte SHP file: its two entries lead straight to the sprites at 12 and 20.
inline Bytes shp_file()
{
    return le_words({0x1C, 0x0C, 0x14, 0, 0, 0, 0});
}

// A 52-byte IFF file: one SHAP chunk from 20 to 52 holding two shape tables,
// with the sprites at 32 and 36, and at 48.
inline Bytes iff_file()
{
    Bytes bytes{'F', 'O', 'R', 'M', 0, 0, 0, 0x2C, 'A', 'B', 'C', 'D', 'S', 'H', 'A', 'P', 0, 0, 0, 0x20};
    const Bytes tables = le_words({0x14, 0x0C, 0x10, 0, 0, 0x0C, 0x08, 0});
    bytes.insert(bytes.end(), tables.begin(), tables.end());
    return bytes;
}

// The line that tells of directory walks stopped by their budget in a file of `size` bytes.
inline std::string walks_stopped_message(std::size_t size)
{
    DirectoryWork work{directory_budget(static_cast<std::int64_t>(size))};
    work.budget.spent = work.budget.limit;
    return directory_stop_message(work);
}

}  // namespace glymr::testing
