#pragma once
// The shape table, the one layout every container kind keeps its sprites
// (or its sub-files) in, read by the directory walks and detection and
// written by the container writer and the rebuild:
//
//   table + 0   size word    32 bits, little-endian: the table's bytes, items included
//                            (a table inside an IFF chunk: only the low 24 bits lead on)
//   table + 4   entry 0      24-bit little-endian offset from the table's start,
//   table + 8   entry 1      then a fourth byte that is never read
//   ...
//   table + entry 0          the first item: entry 0 also marks where the entries end
//
// Positions are offsets into the file; offsets the entries hold are from the
// table's first byte (the file's own table: from the file's first byte).
#include <cstdint>
#include <optional>

#include "data/bytes.h"
#include "data/file_image.h"

namespace glymr {

inline constexpr std::uint32_t SHAPE_SIZE_WORD_BYTES = 4;
inline constexpr std::uint32_t SHAPE_ENTRY_BYTES = 4;
// What an entry, and the size word of a table in a chunk, can hold.
inline constexpr std::uint32_t SHAPE_ENTRY_LIMIT = 0xFFFFFF;

// Where entry 0 of the table at `table` lies; the others follow it SHAPE_ENTRY_BYTES apart.
constexpr std::uint32_t first_entry_at(std::uint32_t table) { return table + SHAPE_SIZE_WORD_BYTES; }

// The bytes a table of `entries` entries takes before its first item.
constexpr std::uint64_t shape_entries_bytes(std::uint64_t entries)
{
    return SHAPE_SIZE_WORD_BYTES + SHAPE_ENTRY_BYTES * entries;
}

inline std::optional<std::uint32_t> read_shape_size(const FileImage& image, std::uint32_t table)
{
    return read_le32(image, table);
}

// The low 24 bits of the size word, which is all a table in a chunk is led on by.
inline std::optional<std::uint32_t> read_chunk_table_size(const FileImage& image, std::uint32_t table)
{
    return read_le24(image, table);
}

// The entry at `at` (entry 0 of a table: first_entry_at(table)).
inline std::optional<std::uint32_t> read_shape_entry(const FileImage& image, std::uint32_t at)
{
    return read_le24(image, at);
}

inline void store_shape_size(std::vector<std::uint8_t>& out, std::size_t table, std::uint32_t size)
{
    store_le32(out, table, size);
}

inline void store_chunk_table_size(std::vector<std::uint8_t>& out, std::size_t table, std::uint32_t size)
{
    store_le24(out, table, size);
}

// Stores an entry's offset; the fourth byte stays as it is.
inline void store_shape_entry(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t offset)
{
    store_le24(out, at, offset);
}

}  // namespace glymr
