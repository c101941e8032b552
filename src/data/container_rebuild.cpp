/*
 * Puts longer or shorter records back into a container file and repairs what pointed past them.
 * Each new record becomes a splice that never shrinks the file, and a separate check tells whether
 * the table around a record can grow. The rebuild first joins the kept bytes and the splices, then
 * uses a map from old to new positions to correct table entries, table sizes and IFF chunk
 * lengths. Fields are read from the old image and written into the new bytes at their mapped
 * places. Problems come back as text.
 */
#include "data/container_rebuild.h"

#include <algorithm>
#include <limits>
#include <set>

#include "data/bytes.h"
#include "data/shape_table.h"

namespace glymr {

namespace {

constexpr std::uint64_t MAX_LE32 = std::numeric_limits<std::uint32_t>::max();
// Offsets and the size are signed 32-bit numbers everywhere in the program.
constexpr std::uint64_t MAX_FILE_BYTES = std::numeric_limits<std::int32_t>::max();

std::string at_offset(std::uint64_t position) { return " at offset " + std::to_string(position); }

// A sub-file must hold no other sub-file's start, or growing it would move
// part of that one.
std::string sub_file_overlap(const FileImage& image, const std::vector<ShapeTablePlace>& places,
                             const ShapeTablePlace& table)
{
    for (const ShapeTablePlace& file_table : places) {
        if (!file_table.of_sub_files) continue;
        for (std::uint32_t j = first_entry_at(file_table.start); j < file_table.entries_end; j += SHAPE_ENTRY_BYTES) {
            const std::optional<std::uint32_t> start = read_shape_entry(image, j);
            if (!start) break;
            // Both comparisons are strict: a start equal to this sub-file's own is no overlap, nor
            // is one at its end, which is the first byte after it.
            if (*start > table.start && *start < table.end)
                return "another sub-file begins inside its sub-file" + at_offset(table.start);
        }
    }
    return "";
}

std::string entry_problem(const ShapeTablePlace& place)
{
    return "the shape table" + at_offset(place.start) + " would need offsets beyond 24 bits";
}

// Moves the entries of one table and its size word.
std::string remap_table(const FileImage& image, const ShapeTablePlace& place, const PositionMap& map,
                        ByteString& out)
{
    const std::uint64_t new_start = map(place.start);
    for (std::uint32_t j = first_entry_at(place.start); j < place.entries_end; j += SHAPE_ENTRY_BYTES) {
        const std::optional<std::uint32_t> entry = read_shape_entry(image, j);
        if (!entry) break;
        // Entries count from the table's start, so the target is mapped as a file position and the
        // new start taken off again. For a table at 100 with an entry of 50, a record ending at
        // 140 that grows by 10 moves 150 to 160, and the entry becomes 60. Growth ahead of the
        // table moves both alike and leaves the entry as it was.
        const std::uint64_t moved = map(std::uint64_t{place.start} + *entry) - new_start;
        if (moved > SHAPE_ENTRY_LIMIT) return entry_problem(place);
        if (moved != *entry)
            store_shape_entry(out, static_cast<std::size_t>(map(j)), static_cast<std::uint32_t>(moved));
    }
    if (place.end < place.start) return "";
    const std::uint64_t old_extent = place.end - place.start;
    // Only growth inside the table is left after the subtraction. For a table from 100 to 200
    // whose last record ends at 200 and grows by 10, this is 210 - 100 - 100 = 10.
    const std::uint64_t grown = map(place.end) - new_start - old_extent;
    if (grown == 0) return "";
    const auto size_word_at = static_cast<std::size_t>(new_start);
    // A table within a chunk keeps its size in a field with the same limit as an entry; other
    // tables have a full 32-bit size word.
    if (place.chunk != 0) {
        const std::uint64_t size = std::uint64_t{read_chunk_table_size(image, place.start).value_or(0)} + grown;
        if (size > SHAPE_ENTRY_LIMIT) return entry_problem(place);
        store_chunk_table_size(out, size_word_at, static_cast<std::uint32_t>(size));
        return "";
    }
    const std::uint64_t size = std::uint64_t{read_shape_size(image, place.start).value_or(0)} + grown;
    if (size > MAX_LE32) return "the size word" + at_offset(place.start) + " would overflow";
    store_shape_size(out, size_word_at, static_cast<std::uint32_t>(size));
    return "";
}

}  // namespace

RecordSplice record_splice(const FileImage& image, FormatKind kind, std::uint32_t begin, std::uint32_t end,
                           ByteString record)
{
    RecordSplice splice{begin, end, std::move(record)};
    const std::size_t old_length = end - begin;
    // A record of 15 bytes put in place of 20 keeps the last 5 old bytes, so the splice has no
    // growth and no position moves.
    if (splice.bytes.size() <= old_length) {
        // Nothing points into the middle of a record: what is left of it keeps its bytes.
        splice.bytes.insert(splice.bytes.end(), image.data.begin() + begin + splice.bytes.size(),
                            image.data.begin() + end);
    } else if (kind == KIND_IFF && (splice.bytes.size() - old_length) % 2 != 0) {
        // IFF chunks start at even positions, so growth must be even to keep the later ones there:
        // 20 bytes replaced by 23 get one zero byte and grow by 4.
        splice.bytes.push_back(0);
    }
    return splice;
}

// Keeps running totals, so the splices must come in ascending order. Growths of 10 at end 140 and
// 4 at end 300 give totals of 10 and 14.
PositionMap::PositionMap(const std::vector<RecordSplice>& splices)
{
    std::uint64_t moved = 0;
    for (const RecordSplice& splice : splices) {
        if (splice.growth() == 0) continue;
        moved += splice.growth();
        ends_.push_back(splice.end);
        moved_by_.push_back(moved);
    }
}

std::uint64_t PositionMap::operator()(std::uint64_t old_position) const
{
    // Counts the ends at or before the position. With an end at 140 and growth of 10, position 139
    // stays while 140, the first byte after the record, becomes 150.
    const auto passed = std::upper_bound(ends_.begin(), ends_.end(), old_position) - ends_.begin();
    return old_position + (passed == 0 ? 0 : moved_by_[static_cast<std::size_t>(passed - 1)]);
}

std::string growth_refusal(const FileImage& image, FormatKind kind, const std::vector<ShapeTablePlace>& places,
                           const ShapeTablePlace& table, std::uint32_t begin, std::uint32_t end,
                           const std::vector<IffNode>* tree)
{
    // Growing needs a known end beyond the entries, because the size word has to be raised by the
    // growth.
    if (table.end <= table.entries_end || table.end < table.start)
        return "the size word of its shape table" + at_offset(table.start) + " does not tell where the table ends";
    if (begin < table.entries_end || end > table.end)
        return "the record lies outside its shape table" + at_offset(table.start);
    if (kind == KIND_IFF) {
        if (tree == nullptr) return "the file does not read as a tree of IFF chunks";
        // The table's chunk must be a node of the tree that holds data itself, as the rebuild
        // corrects lengths for the tree's nodes only.
        const IffNode* chunk = iff_node_with_length_at(*tree, table.chunk);
        if (chunk == nullptr || chunk->group)
            return "its shape table" + at_offset(table.start) + " was found through a tag inside another chunk's data";
        if (table.end > chunk->data_end())
            return "its shape table" + at_offset(table.start) + " runs past the end of its chunk";
        return "";
    }
    if (kind != KIND_SHP) return sub_file_overlap(image, places, table);
    return "";
}

std::string rebuild_file(const FileImage& image, const std::vector<RecordSplice>& splices,
                         const std::vector<ShapeTablePlace>& places, const std::vector<IffNode>* tree,
                         ByteString& out)
{
    // Checked before the output is touched, so this refusal leaves its old content in place.
    std::uint64_t total = static_cast<std::uint64_t>(image.size);
    for (const RecordSplice& splice : splices) total += splice.growth();
    if (total > MAX_FILE_BYTES) return "the file would grow past " + std::to_string(MAX_FILE_BYTES) + " bytes";

    out.clear();
    out.reserve(static_cast<std::size_t>(total));
    std::uint32_t at = 0;
    // Each turn copies the untouched bytes since the last splice and then the new record, which
    // works only for splices in ascending order that do not overlap.
    for (const RecordSplice& splice : splices) {
        out.insert(out.end(), image.data.begin() + at, image.data.begin() + splice.begin);
        out.insert(out.end(), splice.bytes.begin(), splice.bytes.end());
        at = splice.end;
    }
    out.insert(out.end(), image.data.begin() + at, image.data.end());

    const PositionMap map(splices);
    std::set<std::uint32_t> done;  // a sub-file listed twice is moved once
    for (const ShapeTablePlace& place : places) {
        if (!done.insert(place.start).second) continue;
        // A problem found from here on leaves the output partly corrected, so its bytes count only
        // when no problem is returned.
        if (std::string problem = remap_table(image, place, map, out); !problem.empty()) return problem;
    }
    if (tree == nullptr) return "";
    for (const IffNode& node : *tree) {
        // The data begins 8 bytes into the chunk, after the tag and the length. For a chunk at 12
        // with 100 bytes of data, a record inside that grows by 4 gives 124 - 20 = 104. A group
        // around it grows by the same amount, since its end lies past that record too.
        const std::uint64_t length = map(node.data_end()) - map(std::uint64_t{node.start} + 8);
        if (length > MAX_LE32) return "the chunk" + at_offset(node.start) + " would outgrow its length field";
        if (length != node.length)
            store_be32(out, static_cast<std::size_t>(map(std::uint64_t{node.start} + 4)),
                       static_cast<std::uint32_t>(length));
    }
    return "";
}

}  // namespace glymr
