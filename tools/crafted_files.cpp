#include "crafted_files.h"

#include <cstdint>

namespace glymr {

namespace {

void put_le32(ByteString& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put_be32(ByteString& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void put_text(ByteString& bytes, std::size_t at, const char (&text)[5])
{
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(text[i]);
}

// An entry no table can hold: its offset lies far past the end of any file
// these are built at.
constexpr std::uint32_t BAD_ENTRY = 0xFFFFFF;

}  // namespace

ByteString chunks_sharing_one_chain(std::size_t size)
{
    // A header of 12 bytes, chunks of 16 (tag, length, a table of 8 bytes),
    // the chain's tables of 8 and the bad entry: as many chunks as tables.
    constexpr std::size_t HEADER = 12, CHUNK = 16, TABLE = 8;
    const std::size_t count = (size - HEADER - 4) / (CHUNK + TABLE);
    const std::size_t chain = HEADER + CHUNK * count;
    const std::size_t bad = chain + TABLE * count;
    ByteString bytes(bad + 4, 0);
    const auto end = static_cast<std::uint32_t>(bytes.size());

    put_text(bytes, 0, "FORM");
    put_be32(bytes, 4, end - 8);
    put_text(bytes, 8, "SPRT");
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = HEADER + CHUNK * k;
        put_text(bytes, at, "SHAP");
        put_be32(bytes, at + 4, static_cast<std::uint32_t>(end - (at + 8)));
        // Its own table lists nothing; its size word leads into the chain.
        put_le32(bytes, at + 8, static_cast<std::uint32_t>(chain - (at + 8)));
        put_le32(bytes, at + 12, 4);
    }
    for (std::size_t table = chain; table < bad; table += TABLE) {
        put_le32(bytes, table, TABLE);
        put_le32(bytes, table + 4, static_cast<std::uint32_t>(end - table));  // entries up to the end of the file
    }
    put_le32(bytes, bad, BAD_ENTRY);
    return bytes;
}

ByteString sub_file_shared_by_every_entry(std::size_t size)
{
    // Entries in the file's table: a WC1 fighter has 3 of them, as far as
    // byte 4, the low byte of where they end, tells; 64 more keep it so.
    const std::size_t entries = (size / 8 - 3) / 64 * 64 + 3;
    const std::size_t sub_file = 4 + 4 * entries;
    ByteString bytes(size / 4 * 4, 0);
    const auto end = static_cast<std::uint32_t>(bytes.size());
    const auto start = static_cast<std::uint32_t>(sub_file);

    put_le32(bytes, 0, end);
    for (std::size_t p = 4; p < sub_file; p += 4) put_le32(bytes, p, start);
    put_le32(bytes, sub_file, end - start);  // the sub-file fills the rest of the file
    for (std::size_t j = sub_file + 4; j < bytes.size(); j += 4) put_le32(bytes, j, end - start);
    put_le32(bytes, bytes.size() - 4, BAD_ENTRY);
    return bytes;
}

ByteString rows_plausible_from_every_start(std::size_t size)
{
    // A plain row of 2 pixels at (0, 0), the second 0: as extents, 4 to the
    // right, 0 to the left and above, 1 below, which the rows fit in.
    constexpr std::uint8_t ROW[8] = {4, 0, 0, 0, 0, 0, 1, 0};
    // Then a row starting 400 pixels to the right, and its terminator.
    constexpr std::uint8_t LAST[10] = {2, 0, 0x90, 1, 0, 0, 1, 0, 0, 0};
    ByteString bytes(8, 0);
    while (bytes.size() + sizeof ROW + sizeof LAST <= size) bytes.insert(bytes.end(), ROW, ROW + sizeof ROW);
    bytes.insert(bytes.end(), LAST, LAST + sizeof LAST);
    return bytes;
}

ByteString records_sharing_one_row_stream(std::size_t size)
{
    // A row header of 0x0001: run-encoded, no pixels; then its column and row.
    constexpr std::uint8_t ROW[6] = {1, 0, 0, 0, 0, 0};
    constexpr std::size_t ENTRIES = 1600, ROW_BYTES = sizeof ROW, EXTENTS = 8;
    // The first entry leads to where the entries end, as an SHP table's must.
    const std::size_t first = 4 + 4 * ENTRIES;
    ByteString bytes(first + EXTENTS, 0);
    while (bytes.size() + ROW_BYTES <= size) bytes.insert(bytes.end(), ROW, ROW + ROW_BYTES);
    put_le32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    for (std::size_t i = 0; i < ENTRIES; ++i)
        put_le32(bytes, 4 + 4 * i, static_cast<std::uint32_t>(first + ROW_BYTES * i));
    return bytes;
}

}  // namespace glymr
