/*
 * Lists the pictures of one data file as manifest rows, first from the directory, then from the
 * scan. Both go through one lambda that measures a record at its first appearance and copies that
 * row for later ones. When a measurement yields nothing, planning ends with the rows so far.
 */
#include "catalog/picture_plan.h"

#include <unordered_map>

namespace glymr {

std::vector<ManifestRow> plan_pictures(const FileImage& image, const ImageDirectory& directory,
                                       const std::string& stem, const PlanSettings& settings, ScanWork& scan_work,
                                       WalkWork& walk_work)
{
    std::vector<ManifestRow> rows;
    // Each record is measured (and later painted) once: the rows of further
    // entries at its offset name its one picture.
    std::unordered_map<std::int32_t, std::size_t> first_row;
    const auto add = [&](std::int32_t index, std::int32_t offset, RecordSource source) {
        ManifestRow row;
        if (const auto earlier = first_row.find(offset); earlier != first_row.end()) {
            // The copy keeps the first row's number and picture; only index and source are set
            // anew, and no walk is paid.
            row = rows[earlier->second];
        } else {
            const std::optional<SpriteLayout> layout = measure_paid_sprite(image, offset, settings.walks, walk_work);
            if (!layout) return false;
            first_row.emplace(offset, rows.size());
            // Repeats use up numbers as well: offsets 100, 100 and 200 give pictures 0, 0 and 2.
            row.number = static_cast<std::int32_t>(rows.size());
            row.picture = picture_name(stem, rows.size(), settings.format);
            row.offset = offset;
            row.layout = *layout;
            row.scale = settings.scale;
        }
        row.index = index;
        row.source = source;
        rows.push_back(std::move(row));
        return true;
    };
    for (std::int32_t i = 0; i < directory.count; ++i)
        if (!add(i, directory.offsets[static_cast<std::size_t>(i)], RecordSource::directory)) return rows;
    if (!settings.scan) return rows;

    std::vector<ByteRange> taken;
    // The scan passes over these bytes, so the directory's rows must be complete before it starts.
    for (const ManifestRow& row : rows) taken.push_back({row.offset, row.layout.end.end});
    for (const std::int32_t offset : scan_for_records(image, std::move(taken), scan_work))
        if (!add(-1, offset, RecordSource::scan)) break;
    return rows;
}

}  // namespace glymr
