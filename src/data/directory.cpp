#include "data/directory.h"

#include <optional>
#include <string>

#include "data/bytes.h"
#include "data/shape_table.h"

namespace glymr {

namespace {

// Offsets beyond the last entry are dropped while the walk goes on, so that a
// table given up later for a bad offset frees its room for the tables after it.
void append_offset(ImageDirectory& directory, std::uint32_t offset)
{
    if (directory.count >= MAX_IMAGES) return;
    directory.offsets[static_cast<std::size_t>(directory.count)] = static_cast<std::int32_t>(offset);
    ++directory.count;
}

// Once every entry is taken at the end of a table, nothing can change any
// more: later tables append nothing, and dropping one only gives back what
// it appended. The walks stop there, which keeps a hostile file from making
// them read millions of entries that could no longer count.
bool directory_full(const ImageDirectory& directory)
{
    return directory.count >= MAX_IMAGES;
}

// Every entry read is paid for before it is read; false once nothing is left.
bool read_entry(DirectoryWork& work)
{
    if (!work.budget.spend()) return false;
    ++work.entries_read;
    return true;
}

// Tells where a table lies whose offsets from `first_image` on were kept.
void report_table(ImageDirectory& directory, ShapeTablePlace place, std::int32_t first_image)
{
    if (directory.places == nullptr) return;
    place.first_image = first_image;
    place.images = directory.count - first_image;
    directory.places->push_back(place);
}

// Appends base + each entry of the shape table at `base` whose entries end at
// `entries_end`. A table with one offset past `limit` contributes none at
// all, nor one whose entries the budget cuts off. False when the table gave
// nothing, dropped or not read.
bool collect_table_offsets(const FileImage& image, std::uint32_t base, std::uint32_t entries_end,
                           std::uint32_t limit, ImageDirectory& directory, DirectoryWork& work)
{
    // A full directory takes nothing more: the chunks of an IFF file found
    // after it filled would otherwise each still read a table of millions of entries.
    if (directory_full(directory)) return false;
    const std::int32_t count_before = directory.count;
    for (std::uint32_t j = first_entry_at(base); j < entries_end; j += SHAPE_ENTRY_BYTES) {
        if (!read_entry(work)) {
            directory.count = count_before;
            return false;
        }
        const std::optional<std::uint32_t> entry = read_shape_entry(image, j);
        // An entry cut off by the end of the file is as broken as one pointing too far: drop the table.
        if (!entry || base + *entry > limit) {
            directory.count = count_before;
            return false;
        }
        append_offset(directory, base + *entry);
    }
    return directory.count > count_before;
}

// One sub-file of a shape file: a shape table of its own, which must fit in
// the file by its size word.
void collect_sub_file(const FileImage& image, std::uint32_t start, ImageDirectory& directory, DirectoryWork& work)
{
    const auto size = static_cast<std::uint32_t>(image.size);
    if (start >= size) return;
    const std::optional<std::uint32_t> size_word = read_shape_size(image, start);
    // A size word cut off by the end of the file cannot fit in it: skip the sub-file.
    if (!size_word || *size_word > size - start) return;
    const std::optional<std::uint32_t> first_entry = read_shape_entry(image, first_entry_at(start));
    // A first entry cut off by the end of the file leaves no table to read: skip the sub-file.
    if (!first_entry) return;
    const std::int32_t first_image = directory.count;
    if (collect_table_offsets(image, start, start + *first_entry, size, directory, work))
        report_table(directory, {start, start + *first_entry, start + *size_word}, first_image);
}

// The whole file is one shape table; its entries lead to sub-files, or for
// SHP files straight to sprites, which are recorded untested. Cut off by the
// budget, an SHP file's one table is dropped like any other.
void walk_shape_file(const FileImage& image, FormatKind kind, ImageDirectory& directory, DirectoryWork& work)
{
    const std::optional<std::uint32_t> entries_end = read_shape_entry(image, first_entry_at(0));
    // A file too short to hold its first entry has no table: the directory stays empty.
    if (!entries_end) return;
    const ShapeTablePlace file_table{0, *entries_end, static_cast<std::uint32_t>(image.size), 0, kind != KIND_SHP};
    // The file's table of sub-files comes before the sub-files; an SHP
    // file's table, once the offsets it gave are known.
    if (kind != KIND_SHP) report_table(directory, file_table, 0);
    for (std::uint32_t p = first_entry_at(0); p < *entries_end; p += SHAPE_ENTRY_BYTES) {
        if (!read_entry(work)) {
            if (kind == KIND_SHP) directory.count = 0;
            return;
        }
        const std::optional<std::uint32_t> entry = read_shape_entry(image, p);
        // Entries that run past the end of the file cannot be read, nor any after them: the walk ends.
        if (!entry) break;
        if (kind == KIND_SHP)
            append_offset(directory, *entry);
        else
            collect_sub_file(image, *entry, directory, work);
        if (directory_full(directory) || work.stopped()) break;
    }
    if (kind == KIND_SHP && directory.count > 0) report_table(directory, file_table, 0);
}

}  // namespace

WorkBudget directory_budget(std::int64_t size)
{
    return linear_work_budget(size, 16);
}

DirectoryWork build_image_directory(const FileImage& image, FormatKind kind, ImageDirectory& directory,
                                    const Console& console)
{
    directory.offsets.fill(0);
    directory.count = 0;
    if (directory.places != nullptr) directory.places->clear();
    DirectoryWork work{directory_budget(image.size)};
    walk_image_directory(image, kind, directory, work);
    console.say(std::to_string(directory.count) + " images recognised.\n");
    return work;
}

void walk_image_directory(const FileImage& image, FormatKind kind, ImageDirectory& directory, DirectoryWork& work)
{
    if (kind == KIND_IFF)
        scan_for_chunk_tags(image, directory, work, fastest_search_path());
    else
        walk_shape_file(image, kind, directory, work);
}

std::string directory_stop_message(const DirectoryWork& work)
{
    return "Directory search stopped after " + std::to_string(work.budget.spent) +
           " reads: the file's tables point back into themselves; byte steps still reach everything.";
}

void scan_for_tag(const FileImage& image, std::string_view tag, ImageDirectory& directory, DirectoryWork& work,
                  SearchPath path)
{
    find_tag_occurrences(
        image, tag, [&](std::uint32_t position) { collect_chunk_offsets(image, position, directory, work); }, path);
}

void collect_chunk_offsets(const FileImage& image, std::uint32_t position, ImageDirectory& directory,
                           DirectoryWork& work)
{
    if (work.stopped()) return;
    const std::optional<std::uint32_t> length = read_be32(image, position);
    // A tag within the last four bytes has no length behind it: the chunk holds nothing.
    if (!length) return;
    const std::uint32_t start = position + 4;
    const std::uint32_t end = start + *length;  // wraps like the stored 32-bit sum
    if (end <= start) return;

    const auto size = static_cast<std::uint32_t>(image.size);
    std::uint32_t table = start;
    for (;;) {
        // Chains of tables shared by many chunks are walked once per chunk:
        // each table stepped to is paid for, even one whose entries are skipped.
        if (!work.budget.spend()) return;
        ++work.tables_stepped;
        const std::optional<std::uint32_t> first_entry = read_shape_entry(image, first_entry_at(table));
        const std::int32_t first_image = directory.count;
        // A first entry cut off by the end of the file counts as entries ending past it: skip this table's entries.
        const bool taken = first_entry && table + *first_entry <= size &&
                           collect_table_offsets(image, table, table + *first_entry, end, directory, work);
        const std::optional<std::uint32_t> table_size = read_chunk_table_size(image, table);
        if (taken) report_table(directory, {table, table + *first_entry, table + table_size.value_or(0), position},
                                first_image);
        if (directory_full(directory) || work.stopped()) return;
        // Without its size word the next table cannot be found: the walk of this chunk ends.
        if (!table_size || *table_size == 0) return;
        table += *table_size;
        if (table >= end) return;
    }
}

bool chunk_walks_settled(const FileImage& image, const ImageDirectory& directory, const DirectoryWork& work)
{
    if (!directory_full(directory)) return false;
    // A match and the byte after it, passed over, come before the next
    // match of the same tag.
    const auto size = static_cast<std::uint64_t>(image.size);
    std::uint64_t most_chunks = 0;
    for (std::string_view tag : CHUNK_TAGS) most_chunks += size / (tag.size() + 1) + 1;
    return work.budget.limit - work.budget.spent >= most_chunks;
}

}  // namespace glymr
