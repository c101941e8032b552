/*
 * Ties manifests to the data file they describe, before and after an import. Beforehand, the
 * identity stored in each entry is compared with the file at hand. Afterwards, the rows are
 * carried over to the new file's offsets and identity, and both manifest formats are written from
 * that one list. The new identity is what the check compares when the rewritten manifest is next
 * read.
 */
#include "import/manifest_rounds.h"

#include <unordered_map>

#include "catalog/sprite_picture.h"
#include "system/safe_output.h"

namespace glymr {

std::string check_manifest_describes(const std::vector<ManifestEntry>& entries, const DataIdentity& file,
                                     const std::filesystem::path& manifest)
{
    for (const ManifestEntry& entry : entries) {
        // The contents decide, so a renamed file with the same bytes passes. The first entry that
        // differs ends the check; the names then only choose which advice is given.
        if (!entry.data || same_contents(*entry.data, file)) continue;
        const DataIdentity& described = *entry.data;
        const bool another = described.name != file.name;
        const std::string other_folder = "export " + file.name + (another ? "" : " again") +
                                         " into a folder of its own (glymr-export " + file.name + " --out FOLDER)";
        if (another)
            return manifest.string() + " describes " + identity_phrase(described) + ", not " + identity_phrase(file) +
                   ": import into " + described.name + ", or " + other_folder;
        // Changed since the export, or put back from a backup.
        return manifest.string() + " describes another version of " + file.name + " (" +
               std::to_string(described.bytes) + " bytes, CRC-32 " + crc32_text(described.crc32) +
               ") than the one there now (" + std::to_string(file.bytes) + " bytes, CRC-32 " +
               crc32_text(file.crc32) + "): " + other_folder;
    }
    return "";
}

std::vector<ManifestRow> rows_of_new_file(const std::vector<Row>& rows, const FileImage& image, const PositionMap& map,
                                          const MeasuredRecords& measured, const DataIdentity& identity)
{
    std::vector<ManifestRow> described;
    described.reserve(rows.size());
    // Rows of one record measure it once.
    std::unordered_map<std::int32_t, std::size_t> first_row;
    for (const Row& from : rows) {
        const ManifestEntry& entry = *from.entry;
        ManifestRow row;
        if (const auto earlier = first_row.find(entry.offset); earlier != first_row.end()) {
            // Copies the whole earlier row; the assignments after the branch replace what belongs
            // to the single picture, leaving offset, layout and scale shared.
            row = described[earlier->second];
        } else {
            // The current size is the index this row will have, which holds because every pass
            // appends exactly one row.
            first_row.emplace(entry.offset, described.size());
            row.offset = static_cast<std::int32_t>(map(static_cast<std::uint32_t>(entry.offset)));
            const auto known = measured.find(row.offset);
            // Records missing from `measured` are walked in the new image, at their moved offset.
            row.layout = known != measured.end() ? known->second : measure_sprite(image, row.offset);
            row.scale = from.result.scale;
        }
        row.picture = entry.picture;
        row.index = entry.from_scan ? -1 : entry.index;
        row.source = entry.from_scan ? RecordSource::scan : RecordSource::directory;
        row.palette = entry.palette;
        row.background = entry.background;
        row.data = identity;
        described.push_back(std::move(row));
    }
    return described;
}

std::string rewrite_manifests(const std::filesystem::path& folder, const std::vector<ManifestRow>& rows)
{
    // Both texts are complete before the first write begins. A failed write ends the loop, so the
    // CSV is not tried after the JSON fails.
    for (const auto& [name, text] :
         {std::pair{MANIFEST_JSON, manifest_json(rows)}, std::pair{MANIFEST_CSV, manifest_csv(rows)}}) {
        const std::filesystem::path path = folder / name;
        const OutputStatus status = write_output_file(path, text, SaveMode::replace);
        if (!status.ok()) return "cannot write " + path.string() + ": " + output_reason(status);
    }
    return "";
}

}  // namespace glymr
