#include "import/import_file.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "data/command_line.h"
#include "data/container_rebuild.h"
#include "data/directory.h"
#include "data/file_name.h"
#include "data/format.h"
#include "data/iff_tree.h"
#include "data/work_budget.h"
#include "export/export_file.h"
#include "export/export_options.h"
#include "export/sprite_picture.h"
#include "import/import_output.h"
#include "import/import_palette.h"
#include "import/import_verify.h"
#include "import/manifest_reader.h"
#include "import/row_import.h"

namespace glymr {

namespace {

// The data file as the viewer reads it.
struct DataFile {
    std::string path;
    std::string shown_name;
    FileImage image;
    Detection detection;
    std::unique_ptr<ImageDirectory> directory = std::make_unique<ImageDirectory>();
    std::vector<ShapeTablePlace> places;
};

enum class Placement { unchanged, in_place, rebuilt, same_as_earlier };

// One manifest row and what becomes of it.
struct Row {
    const ManifestEntry* entry = nullptr;
    RowResult result;
    Placement placement = Placement::unchanged;
    std::size_t new_length = 0;
    const Row* earlier = nullptr;  // the first row naming the same record
};

std::string load_data_file(const std::string& file, FileSystem& fs, DataFile& data)
{
    data.path = resolve_file_name(file);
    data.shown_name = upper_case(file);
    if (std::string problem = load_silently(data.path, file, data.image, fs); !problem.empty()) return problem;
    std::ostringstream unsaid;
    const Console silent{unsaid};
    data.detection = detect_format(data.shown_name, data.path, data.image, silent, fs);
    data.directory->places = &data.places;
    build_image_directory(data.image, data.detection.kind, *data.directory, silent);
    data.directory->places = nullptr;
    return "";
}

std::string load_manifest(const std::filesystem::path& folder, FileSystem& fs, std::vector<ManifestEntry>& entries,
                          std::int64_t& bytes)
{
    const std::filesystem::path path = folder / "manifest.json";
    FileImage text;
    if (std::string problem = load_silently(path.string(), path.string(), text, fs); !problem.empty())
        return problem;
    bytes = text.size;
    if (std::string problem = read_manifest({reinterpret_cast<const char*>(text.data.data()), text.data.size()},
                                            entries);
        !problem.empty())
        return path.string() + ": " + problem;
    return "";
}

// What all rows together may cost, the walks of their records and the
// pixels of their pictures and records: linear in the data file and the
// manifest, with room for as many pixels as the exporter writes at most.
WorkBudget import_budget(std::int64_t data_bytes, std::int64_t manifest_bytes)
{
    WorkBudget budget = linear_work_budget(data_bytes + manifest_bytes, 16);
    budget.limit += 2 * static_cast<std::uint64_t>(DEFAULT_MAX_PIXELS);
    return budget;
}

// Reads every row, a row naming the same picture for the same record as an
// earlier one only once. False after saying what was wrong with any of them.
bool read_rows(const std::vector<ManifestEntry>& entries, const ImportContext& context, WorkBudget& budget,
               std::vector<Row>& rows, const Console& errors)
{
    std::map<std::pair<std::int32_t, std::string>, std::size_t> read_before;
    bool failed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rows[i].entry = &entries[i];
        const auto [earlier, fresh] = read_before.emplace(std::pair{entries[i].offset, entries[i].picture}, i);
        rows[i].result = fresh ? import_row(entries[i], context, budget) : rows[earlier->second].result;
        if (rows[i].result.problem.empty()) continue;
        if (fresh) say_program_error(errors, IMPORT_PROGRAM, rows[i].result.problem);
        failed = true;
        // Every further row would be refused for the same reason.
        if (budget.ran_out) break;
    }
    return !failed;
}

// Rows naming one record must agree on what it becomes.
std::string pair_shared_records(std::vector<Row>& rows)
{
    std::map<std::int32_t, const Row*> first;
    for (Row& row : rows) {
        const auto [found, fresh] = first.emplace(row.entry->offset, &row);
        if (fresh) continue;
        const Row& earlier = *found->second;
        if (earlier.result.changed != row.result.changed || earlier.result.record != row.result.record)
            return row.entry->picture + " and " + earlier.entry->picture + " show the record at offset " +
                   std::to_string(row.entry->offset) + " differently; it can change only once";
        row.earlier = &earlier;
        row.placement = Placement::same_as_earlier;
    }
    return "";
}

const ShapeTablePlace* table_of_image(const std::vector<ShapeTablePlace>& places, std::int32_t index)
{
    for (const ShapeTablePlace& place : places)
        if (!place.of_sub_files && index >= place.first_image && index < place.first_image + place.images)
            return &place;
    return nullptr;
}

struct Layout {
    std::vector<RecordSplice> splices;
    std::optional<std::vector<IffNode>> tree;
    bool grows = false;
};

// Why the record of `row` cannot grow, or empty.
std::string growth_problem(const Row& row, const DataFile& data, Layout& layout)
{
    const ManifestEntry& entry = *row.entry;
    if (entry.from_scan) return "no entry lists the record, so it can only change in place";
    const ShapeTablePlace* table = table_of_image(data.places, entry.index);
    if (table == nullptr) return "no shape table lists the record";
    if (data.detection.kind == KIND_IFF && !layout.tree) layout.tree = parse_iff_tree(data.image);
    return growth_refusal(data.image, data.detection.kind, data.places, *table, static_cast<std::uint32_t>(entry.offset),
                          static_cast<std::uint32_t>(row.result.old_end), layout.tree ? &*layout.tree : nullptr);
}

std::string lay_out_changes(std::vector<Row>& rows, const DataFile& data, Layout& layout)
{
    std::vector<Row*> changed;
    for (Row& row : rows)
        if (row.result.changed && row.earlier == nullptr) changed.push_back(&row);
    std::sort(changed.begin(), changed.end(),
              [](const Row* a, const Row* b) { return a->entry->offset < b->entry->offset; });
    for (Row* row : changed) {
        const auto begin = static_cast<std::uint32_t>(row->entry->offset);
        const auto end = static_cast<std::uint32_t>(row->result.old_end);
        if (!layout.splices.empty() && begin < layout.splices.back().end)
            return row->entry->picture + ": its record overlaps the one before it; neither can change";
        RecordSplice splice = record_splice(data.image, data.detection.kind, begin, end, row->result.record);
        row->new_length = row->result.record.size();
        row->placement = splice.growth() == 0 ? Placement::in_place : Placement::rebuilt;
        if (splice.growth() != 0) {
            if (std::string why = growth_problem(*row, data, layout); !why.empty())
                return row->entry->picture + ": its new record is " + std::to_string(row->new_length) +
                       " bytes, the old one " + std::to_string(end - begin) + ", and it cannot grow: " + why;
            layout.grows = true;
        }
        layout.splices.push_back(std::move(splice));
    }
    return "";
}

// Every record the new file must hold: those of the manifest and those of
// the directory it does not name, whose walks are paid from `budget`.
// Empty when it ran out.
std::optional<std::vector<ExpectedRecord>> expected_records(const std::vector<Row>& rows, const DataFile& data,
                                                            WorkBudget& budget)
{
    std::vector<ExpectedRecord> records;
    std::set<std::int32_t> named;
    for (const Row& row : rows) {
        if (row.earlier != nullptr) continue;
        named.insert(row.entry->offset);
        ExpectedRecord record{row.entry->offset, row.result.old_end};
        if (row.result.changed) {
            record.picture = &row.result.picture;
            record.origin_x = row.entry->origin_x;
            record.origin_y = row.entry->origin_y;
        }
        records.push_back(record);
    }
    for (std::int32_t i = 0; i < data.directory->count; ++i) {
        const std::int32_t offset = data.directory->offsets[static_cast<std::size_t>(i)];
        if (!named.insert(offset).second) continue;
        const std::int32_t end = measure_sprite(data.image, offset).end.end;
        if (!budget.spend(static_cast<std::uint64_t>(std::max(end - offset, 0)))) return std::nullopt;
        records.push_back({offset, end});
    }
    return records;
}

std::string placement_text(const Row& row)
{
    const std::string sizes = ", " + std::to_string(row.result.old_end - row.entry->offset) + " bytes before, " +
                              std::to_string(row.new_length) + " after";
    switch (row.placement) {
    case Placement::unchanged: return "unchanged";
    case Placement::in_place: return "in place" + sizes;
    case Placement::rebuilt: return "table rebuilt" + sizes;
    case Placement::same_as_earlier: return "the same record as " + row.earlier->entry->picture;
    }
    return "";
}

void report(const std::vector<Row>& rows, const ImportOptions& options, const Console& out)
{
    for (const Row& row : rows) {
        if (row.placement == Placement::unchanged && !options.dry_run) continue;
        if (row.placement == Placement::same_as_earlier && !row.result.changed && !options.dry_run) continue;
        std::string line = row.entry->picture + ": " + placement_text(row);
        if (row.result.nearest > 0)
            line += " (" + std::to_string(row.result.nearest) + " pixels given the nearest colour)";
        out.say(line + "\n");
    }
}

std::string summary(const std::vector<Row>& rows, const std::string& file)
{
    std::size_t in_place = 0;
    std::size_t rebuilt = 0;
    for (const Row& row : rows) {
        in_place += row.placement == Placement::in_place;
        rebuilt += row.placement == Placement::rebuilt;
    }
    return file + ": " + std::to_string(in_place + rebuilt) + " of " + std::to_string(rows.size()) +
           " pictures changed (" + std::to_string(in_place) + " in place, " + std::to_string(rebuilt) +
           " with their table rebuilt)";
}

int fail(const ImportWorld& world, const std::string& message)
{
    say_program_error(world.errors, IMPORT_PROGRAM, message);
    return -1;
}

}  // namespace

int import_file(const ImportOptions& options, const ImportWorld& world)
{
    DataFile data;
    if (std::string problem = load_data_file(options.file, world.fs, data); !problem.empty())
        return fail(world, problem);
    // Without a folder named, the one glymr-export makes for the file.
    const std::filesystem::path folder =
        options.folder.empty() ? output_folder(options.file, ExportOptions{}) : std::filesystem::path(options.folder);
    std::vector<ManifestEntry> entries;
    std::int64_t manifest_bytes = 0;
    if (std::string problem = load_manifest(folder, world.fs, entries, manifest_bytes); !problem.empty())
        return fail(world, problem);
    PaletteChoice palette;
    if (std::string problem = choose_picture_palette(options.palette, entries, data.detection.kind, world.fs, palette);
        !problem.empty())
        return fail(world, problem);

    const ImportContext context{data.image, *data.directory, folder, palette.colours, options.nearest, world.fs};
    WorkBudget budget = import_budget(data.image.size, manifest_bytes);
    std::vector<Row> rows(entries.size());
    if (!read_rows(entries, context, budget, rows, world.errors)) return fail(world, options.file + ": nothing written");
    Layout layout;
    if (std::string problem = pair_shared_records(rows); !problem.empty()) return fail(world, problem);
    if (std::string problem = lay_out_changes(rows, data, layout); !problem.empty())
        return fail(world, problem + "; nothing written");

    ByteString rebuilt;
    const std::vector<IffNode>* tree = layout.grows && layout.tree ? &*layout.tree : nullptr;
    if (std::string problem = rebuild_file(data.image, layout.splices, data.places, tree, rebuilt); !problem.empty())
        return fail(world, options.file + ": " + problem + "; nothing written");
    const std::optional<std::vector<ExpectedRecord>> expected = expected_records(rows, data, budget);
    if (!expected)
        return fail(world, options.file + ": checking the records the manifest does not name would take more work "
                                          "than any export of the file; nothing written");
    const OldFile old{data.image, *data.directory, data.detection.kind, data.shown_name, data.path};
    if (std::string problem = verify_new_file(rebuilt, old, PositionMap(layout.splices), *expected, world.fs);
        !problem.empty())
        return fail(world, options.file + ": " + problem + "; nothing written");

    report(rows, options, world.out);
    const std::string changes = summary(rows, options.file);
    if (options.dry_run) {
        world.out.say(changes + "; nothing written (dry run)\n");
        return 0;
    }
    if (options.in_place && layout.splices.empty()) {
        world.out.say(changes + "; " + options.file + " left as it was\n");
        return 0;
    }
    if (std::string problem = write_result(options, data.path, data.image.data, rebuilt); !problem.empty())
        return fail(world, problem);
    const std::string target = options.in_place ? options.file + " (the old one kept as " + data.path + ".bak)"
                                                : options.out;
    world.out.say(changes + "; " + target + " written, " + std::to_string(rebuilt.size()) + " bytes\n");
    return 0;
}

}  // namespace glymr
