/*
 * Works out what the imported rows do to the data file. Rows at one offset are paired through
 * `earlier`, the changed rows left over become splices sorted by offset, and a list is made of the
 * records the new file is checked against. Pairing must come first, because the other two steps
 * skip rows by their `earlier`. Those pointers lead into the rows' own vector, so it must not be
 * resized or reordered after pairing.
 */
#include "import/import_plan.h"

#include <algorithm>
#include <map>
#include <set>

#include "catalog/sprite_picture.h"
#include "system/shown_name.h"

namespace glymr {

namespace {

// The shape table whose entries gave directory entry `index`.
const ShapeTablePlace* table_of_image(const std::vector<ShapeTablePlace>& places, std::int32_t index)
{
    // The range is half open: a table with `first_image` 10 and `images` 4 gives entries 10 to 13.
    // Tables of sub-files are passed over even when the index would fall within them.
    for (const ShapeTablePlace& place : places)
        if (!place.of_sub_files && index >= place.first_image && index < place.first_image + place.images)
            return &place;
    return nullptr;
}

// Why the record of `row` cannot grow, or empty.
std::string growth_problem(const Row& row, const DataFile& data, Layout& layout)
{
    const ManifestEntry& entry = *row.entry;
    if (entry.from_scan) return "no entry lists the record, so it can only change in place";
    const ShapeTablePlace* table = table_of_image(data.places, entry.index);
    if (table == nullptr) return "no shape table lists the record";
    // Parsed at the first growth that needs it and kept in `layout`, so further growing records of
    // the same file reuse the tree.
    if (data.detection.kind == KIND_IFF && !layout.tree) layout.tree = parse_iff_tree(data.image);
    return growth_refusal(data.image, data.detection.kind, data.places, *table,
                          static_cast<std::uint32_t>(entry.offset), static_cast<std::uint32_t>(row.result.old_end),
                          layout.tree ? &*layout.tree : nullptr);
}

}  // namespace

std::string pair_shared_records(std::vector<Row>& rows)
{
    std::map<std::int32_t, const Row*> first;
    for (Row& row : rows) {
        // `emplace` leaves an existing entry alone, so `found` is the first row at this offset,
        // however many follow.
        const auto [found, fresh] = first.emplace(row.entry->offset, &row);
        if (fresh) continue;
        const Row& earlier = *found->second;
        // Rows agree when both leave the record alone or both give it the same bytes; one edited
        // picture beside an unedited one of the same record is refused.
        if (earlier.result.changed != row.result.changed || earlier.result.record != row.result.record)
            return shown_name(row.entry->picture) + " and " + shown_name(earlier.entry->picture) +
                   " show the record at offset " + std::to_string(row.entry->offset) +
                   " differently; it can change only once";
        // Set for unchanged pairs as well, so this placement alone does not tell that a record
        // changed.
        row.earlier = &earlier;
        row.placement = Placement::same_as_earlier;
    }
    return "";
}

std::string lay_out_changes(std::vector<Row>& rows, const DataFile& data, Layout& layout)
{
    std::vector<Row*> changed;
    for (Row& row : rows)
        if (row.result.changed && row.earlier == nullptr) changed.push_back(&row);
    // With the records in offset order, comparing each with the last splice is enough to find an
    // overlap: after a splice that ends at 180, a record starting at 150 is refused.
    std::sort(changed.begin(), changed.end(),
              [](const Row* a, const Row* b) { return a->entry->offset < b->entry->offset; });
    for (Row* row : changed) {
        const auto begin = static_cast<std::uint32_t>(row->entry->offset);
        const auto end = static_cast<std::uint32_t>(row->result.old_end);
        // An entry may point past the end of the file, where no bytes can change.
        if (begin >= static_cast<std::uint32_t>(data.image.size))
            return shown_name(row->entry->picture) + ": its record lies past the end of the file; it cannot change";
        if (!layout.splices.empty() && begin < layout.splices.back().end)
            return shown_name(row->entry->picture) + ": its record overlaps the one before it; neither can change";
        RecordSplice splice = record_splice(data.image, data.detection.kind, begin, end, row->result.record);
        row->new_length = row->result.record.size();
        // The splice's growth decides the placement, not a comparison of the two record lengths.
        row->placement = splice.growth() == 0 ? Placement::in_place : Placement::rebuilt;
        if (splice.growth() != 0) {
            if (std::string why = growth_problem(*row, data, layout); !why.empty())
                return shown_name(row->entry->picture) + ": its new record is " + std::to_string(row->new_length) +
                       " bytes, the old one " + std::to_string(end - begin) + ", and it cannot grow: " + why;
            layout.grows = true;
        }
        layout.splices.push_back(std::move(splice));
    }
    return "";
}

std::optional<std::vector<ExpectedRecord>> expected_records(const std::vector<Row>& rows, const DataFile& data,
                                                            WorkBudget& budget)
{
    std::vector<ExpectedRecord> records;
    // Holds the offsets already listed. Directory entries are added to it too, so several entries
    // at one offset give one record.
    std::set<std::int32_t> named;
    for (const Row& row : rows) {
        if (row.earlier != nullptr) continue;
        named.insert(row.entry->offset);
        ExpectedRecord record{row.entry->offset, row.result.old_end};
        if (row.result.changed) {
            // Points into the row's result, so the rows must outlive the returned records and keep
            // their pictures. A record left without a picture is compared byte for byte instead.
            record.picture = &row.result.picture;
            record.origin_x = row.result.origin.x;
            record.origin_y = row.result.origin.y;
        }
        records.push_back(record);
    }
    for (std::int32_t i = 0; i < data.directory->count; ++i) {
        const std::int32_t offset = data.directory->offsets[static_cast<std::size_t>(i)];
        if (!named.insert(offset).second) continue;
        const std::int32_t end = measure_sprite(data.image, offset).end.end;
        // A walk that ends before its start costs nothing: from 500 to 480 the length is -20,
        // which would become an enormous unsigned charge without the lower bound of 0.
        if (!budget.spend(static_cast<std::uint64_t>(std::max(end - offset, 0)))) return std::nullopt;
        records.push_back({offset, end});
    }
    return records;
}

}  // namespace glymr
