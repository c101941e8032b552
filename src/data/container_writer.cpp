#include "data/container_writer.h"

#include <algorithm>
#include <stdexcept>

#include "data/bytes.h"
#include "data/directory.h"
#include "data/shape_table.h"

namespace glymr {

namespace {

// Closes the form header so that no partial match of a tag runs on into the
// first chunk's tag: X is a letter of no tag.
constexpr char FORM_TYPE[] = "SPRX";
// An empty chunk, of no letter a tag begins with.
constexpr char FILLER_CHUNK[] = "XPAD";

// Room for a length filled in once it is known.
std::size_t append_length_field(ByteString& out)
{
    out.resize(out.size() + 4, 0);
    return out.size() - 4;
}

void append_text(ByteString& out, std::string_view text)
{
    for (const char letter : text) out.push_back(static_cast<std::uint8_t>(letter));
}

struct TableBytes {
    ByteString bytes;
    std::vector<std::uint32_t> item_offsets;      // from the table's first byte
    std::vector<std::uint32_t> trailing_offsets;  // likewise
};

// A shape table: its size word, one entry per item, the items in entry order,
// then the trailing items, which no entry lists.
TableBytes shape_table(const std::vector<ByteString>& items, const std::vector<ByteString>& trailing)
{
    // Entry 0 also marks where the entries end, so a table needs one.
    if (items.empty()) throw std::invalid_argument("a shape table needs at least one entry");
    TableBytes table;
    table.bytes.resize(shape_entries_bytes(items.size()), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        table.item_offsets.push_back(static_cast<std::uint32_t>(table.bytes.size()));
        table.bytes.insert(table.bytes.end(), items[i].begin(), items[i].end());
    }
    for (const ByteString& item : trailing) {
        table.trailing_offsets.push_back(static_cast<std::uint32_t>(table.bytes.size()));
        table.bytes.insert(table.bytes.end(), item.begin(), item.end());
    }
    if (table.bytes.size() > SHAPE_ENTRY_LIMIT) throw std::length_error("shape table too large for 24-bit offsets");
    store_shape_size(table.bytes, 0, static_cast<std::uint32_t>(table.bytes.size()));
    // The fourth byte of each entry stays 0.
    for (std::size_t i = 0; i < items.size(); ++i)
        store_shape_entry(table.bytes, first_entry_at(0) + SHAPE_ENTRY_BYTES * i, table.item_offsets[i]);
    return table;
}

// The length of a form written around one eight-letter chunk. Its last byte
// comes right before the tag; were it the tag's first letter, the search
// would take it for the start of the tag and miss the tag itself, so an
// empty chunk is added to the form to change its length.
void close_inner_form(ByteString& out, std::size_t length_at, char first_letter)
{
    auto length = static_cast<std::uint32_t>(out.size() - length_at - 4);
    if (static_cast<char>(length & 0xFF) == first_letter) {
        append_text(out, FILLER_CHUNK);
        append_length_field(out);
        length = static_cast<std::uint32_t>(out.size() - length_at - 4);
    }
    store_be32(out, length_at, length);
}

TableBytes sprite_table(const SpriteTable& table) { return shape_table(table.sprites, table.hidden); }

void append_offsets(std::vector<std::int32_t>& into, std::size_t base, const std::vector<std::uint32_t>& offsets)
{
    for (std::uint32_t offset : offsets) into.push_back(static_cast<std::int32_t>(base + offset));
}

std::size_t search_rank(const std::string& tag)
{
    const auto found = std::find(CHUNK_TAGS.begin(), CHUNK_TAGS.end(), tag);
    if (found == CHUNK_TAGS.end()) throw std::invalid_argument("no sprites are searched for in chunk " + tag);
    return static_cast<std::size_t>(found - CHUNK_TAGS.begin());
}

}  // namespace

WrittenFile write_nested_shape_file(const std::vector<SpriteTable>& tables)
{
    std::vector<TableBytes> sub_files;
    std::vector<ByteString> items;
    for (const SpriteTable& table : tables) {
        sub_files.push_back(sprite_table(table));
        items.push_back(sub_files.back().bytes);
    }
    TableBytes file = shape_table(items, {});
    WrittenFile written{std::move(file.bytes), {}, {}};
    for (std::size_t i = 0; i < sub_files.size(); ++i) {
        append_offsets(written.sprite_offsets, file.item_offsets[i], sub_files[i].item_offsets);
        append_offsets(written.hidden_offsets, file.item_offsets[i], sub_files[i].trailing_offsets);
    }
    return written;
}

WrittenFile write_flat_shape_file(const SpriteTable& table)
{
    TableBytes file = sprite_table(table);
    WrittenFile written{std::move(file.bytes), {}, {}};
    append_offsets(written.sprite_offsets, 0, file.item_offsets);
    append_offsets(written.hidden_offsets, 0, file.trailing_offsets);
    return written;
}

WrittenFile write_iff_file(const std::vector<IffChunk>& chunks)
{
    WrittenFile written;
    ByteString& out = written.bytes;
    append_text(out, "FORM");
    const std::size_t form_length_at = append_length_field(out);
    append_text(out, FORM_TYPE);

    // Sprite offsets per chunk in file order, sorted into the search order below.
    std::vector<std::pair<std::size_t, std::vector<std::int32_t>>> found_by_chunk;
    for (const IffChunk& chunk : chunks) {
        const std::size_t rank = search_rank(chunk.tag);
        // An eight-letter tag is a form of the first four letters whose
        // first chunk has the last four, so the file stays a tree of chunks.
        const bool in_form = chunk.tag.size() == 8;
        std::size_t inner_form_at = 0;
        if (in_form) {
            append_text(out, "FORM");
            inner_form_at = append_length_field(out);
        }
        append_text(out, chunk.tag);
        const std::size_t length_at = append_length_field(out);
        const std::size_t data_start = out.size();
        std::vector<std::int32_t> found;
        for (const SpriteTable& table : chunk.tables) {
            const TableBytes bytes = sprite_table(table);
            append_offsets(found, out.size(), bytes.item_offsets);
            append_offsets(written.hidden_offsets, out.size(), bytes.trailing_offsets);
            out.insert(out.end(), bytes.bytes.begin(), bytes.bytes.end());
        }
        const auto length = static_cast<std::uint32_t>(out.size() - data_start);
        store_be32(out, length_at, length);
        // Chunks keep to even lengths; the pad byte lies outside the chunk.
        if (length % 2 != 0) out.push_back(0);
        if (in_form) close_inner_form(out, inner_form_at, chunk.tag[0]);
        found_by_chunk.emplace_back(rank, std::move(found));
    }
    store_be32(out, form_length_at, static_cast<std::uint32_t>(out.size() - 8));

    std::stable_sort(found_by_chunk.begin(), found_by_chunk.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rank, found] : found_by_chunk)
        written.sprite_offsets.insert(written.sprite_offsets.end(), found.begin(), found.end());
    return written;
}

}  // namespace glymr
