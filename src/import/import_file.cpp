#include "import/import_file.h"

#include <map>
#include <memory>
#include <new>
#include <optional>

#include "system/command_line.h"
#include "system/shown_name.h"
#include "system/stop_signals.h"
#include "catalog/data_file.h"
#include "catalog/picture_budget.h"
#include "catalog/picture_names.h"
#include "data/work_budget.h"
#include "import/frame_pictures.h"
#include "import/import_output.h"
#include "import/manifest_rounds.h"
#include "import/import_palette.h"
#include "import/import_plan.h"
#include "import/import_report.h"
#include "import/import_verify.h"
#include "import/new_file_kind.h"
#include "catalog/manifest_reader.h"
#include "import/row_import.h"

namespace glymr {

namespace {

// What all rows together may cost, the walks of their records and the
// pixels of their pictures and records: linear in the data file and the
// manifest, with room for as many pixels as the exporter writes at most.
WorkBudget import_budget(std::int64_t data_bytes, std::int64_t manifest_bytes)
{
    WorkBudget budget = linear_work_budget(data_bytes + manifest_bytes, 16);
    budget.limit += 2 * static_cast<std::uint64_t>(DEFAULT_MAX_PIXELS);
    return budget;
}

void say_warning(const Console& warnings, const std::string& message)
{
    say_program_error(warnings, IMPORT_PROGRAM, "warning: " + message);
}

// Reads every row, a row naming the same picture for the same record as an
// earlier one only once, saying what is worth a word: first every row is
// measured, so that a manifest asking for more than the budget is refused
// before any picture is decoded, then every picture is read. False after
// saying what kept rows from going back.
bool read_rows(const std::vector<ManifestEntry>& entries, const ImportContext& context, WorkBudget& budget,
               std::vector<Row>& rows, const ImportOptions& options, const ImportWorld& world)
{
    std::map<std::pair<std::int32_t, std::string>, std::size_t> read_before;
    std::vector<std::size_t> first(entries.size());  // the row whose reading each row shares
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rows[i].entry = &entries[i];
        first[i] = read_before.emplace(std::pair{entries[i].offset, entries[i].picture}, i).first->second;
    }
    std::vector<const RowResult*> refused;
    const std::size_t keep_open = pictures_kept_open();
    std::size_t kept_open = 0;
    // Once the budget is spent, every further row would be refused for the
    // same reason, and no picture is decoded.
    for (std::size_t i = 0; i < entries.size() && !budget.ran_out && !stop_came(world.stop); ++i) {
        if (first[i] != i) continue;
        rows[i].result = measure_row(entries[i], context, budget);
        if (!rows[i].result.problem.empty()) refused.push_back(&rows[i].result);
        if (rows[i].result.picture_file && kept_open++ >= keep_open) rows[i].result.picture_file.reset();
    }
    for (std::size_t i = 0; i < entries.size() && !budget.ran_out && !stop_came(world.stop); ++i) {
        if (first[i] != i || !rows[i].result.problem.empty()) continue;
        finish_row(entries[i], context, rows[i].result);
        for (const std::string& warning : rows[i].result.warnings) say_warning(world.warnings, warning);
        if (!rows[i].result.problem.empty()) refused.push_back(&rows[i].result);
    }
    if (!refused.empty()) {
        report_problems(refused, options.file, options.verbose, world.errors);
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (first[i] != i) rows[i].result = rows[first[i]].result;
    return true;
}

// Without a folder named, the one glymr-export makes for the file; the one
// of the sheet or animation that gives the pictures.
std::filesystem::path pictures_folder(const ImportOptions& options, const std::string& file)
{
    const std::string& frames = options.sheet.empty() ? options.gif : options.sheet;
    if (!frames.empty()) {
        const std::filesystem::path beside = std::filesystem::path(frames).parent_path();
        return beside.empty() ? "." : beside;
    }
    return options.folder.empty() ? own_folder_name(file) : options.folder;
}

int fail(const ImportWorld& world, const std::string& message)
{
    say_program_error(world.errors, IMPORT_PROGRAM, message);
    return -1;
}

// The import of `options.file` up to the writing of its result; 0, or -1
// after saying why not. `writing` is set as the writing begins.
int import_named_file(const ImportOptions& options, const ImportWorld& world, bool& writing)
{
    const std::string& file = options.file;
    DataFile data;
    if (std::string problem = open_data_file_quietly(file, world.fs, data); !problem.empty())
        return fail(world, file + ": " + problem);
    NewFileKind kind;
    if (std::string problem = plan_new_file_kind(options, data, kind); !problem.empty()) return fail(world, problem);
    if (!kind.warning.empty()) say_program_error(world.errors, IMPORT_PROGRAM, "warning: " + kind.warning);
    const std::filesystem::path folder = pictures_folder(options, file);
    std::vector<ManifestEntry> entries;
    std::int64_t manifest_bytes = 0;
    if (std::string problem = read_manifest_file((folder / MANIFEST_JSON).string(), world.fs, entries, manifest_bytes);
        !problem.empty())
        return fail(world, file + ": " + problem);
    const DataIdentity identity = identify_data_file(data.path, data.image);
    if (std::string problem = check_manifest_describes(entries, identity, folder / MANIFEST_JSON); !problem.empty())
        return fail(world, file + ": " + problem);
    PaletteChoice palette;
    if (std::string problem = choose_picture_palette(options.palette, entries, data.detection.kind, world.fs, palette);
        !problem.empty())
        return fail(world, file + ": " + problem);

    const PictureSiblings siblings = list_picture_siblings(folder);
    WorkBudget budget = import_budget(data.image.size, manifest_bytes);
    std::vector<FramePicture> frames;
    FramesByName frames_named;
    if (const std::string source = options.sheet.empty() ? options.gif : options.sheet; !source.empty()) {
        const FrameReading reading{data.image, palette.colours, options.transparency, world.fs};
        const FrameSource kind = options.sheet.empty() ? FrameSource::animation : FrameSource::sheet;
        if (std::string problem = read_frame_pictures(source, kind, reading, budget, frames); !problem.empty())
            return fail(world, problem + "; nothing written");
        frames_named = frames_by_name(frames);
        std::vector<ManifestEntry> framed;
        if (std::string problem = rows_of_frames(frames, frames_named, entries, framed); !problem.empty())
            return fail(world, problem + "; nothing written");
        entries = std::move(framed);
    }

    ImportContext context{data.image, *data.directory, folder,       palette.colours, options.nearest,
                          world.fs,   options.transparency, siblings};
    if (!frames.empty()) context.frames = &frames_named;
    const PaletteLookup lookup(palette.colours);
    context.lookup = &lookup;
    std::vector<Row> rows(entries.size());
    if (!read_rows(entries, context, budget, rows, options, world)) return fail(world, file + ": nothing written");
    if (stop_came(world.stop)) return fail(world, file + ": interrupted; nothing written");
    Layout layout;
    if (std::string problem = pair_shared_records(rows); !problem.empty()) return fail(world, file + ": " + problem);
    if (std::string problem = lay_out_changes(rows, data, layout); !problem.empty())
        return fail(world, file + ": " + problem + "; nothing written");

    // The new file, checked, written and described in the manifests without a copy.
    FileImage image;
    const std::vector<IffNode>* tree = layout.grows && layout.tree ? &*layout.tree : nullptr;
    if (std::string problem = rebuild_file(data.image, layout.splices, data.places, tree, image.data);
        !problem.empty())
        return fail(world, file + ": " + problem + "; nothing written");
    image.size = static_cast<std::int32_t>(image.data.size());
    const std::optional<std::vector<ExpectedRecord>> expected = expected_records(rows, data, budget);
    if (!expected)
        return fail(world, file +
                               ": checking the records the manifest does not name would take more work than "
                               "any export of the file; nothing written");
    const OldFile old{data.image, *data.directory, data.detection};
    const NewFileCheck check = verify_new_file(image, old, kind, PositionMap(layout.splices), *expected);
    if (!check.problem.empty()) return fail(world, file + ": " + check.problem + "; nothing written");

    report(rows, world.out);
    const std::string changes = summary(rows, file);
    if (options.dry_run) {
        world.out.say(changes + "; nothing written (dry run)\n");
        return 0;
    }
    if (options.in_place && layout.splices.empty()) {
        world.out.say(changes + "; " + file + " left as it was\n");
        return 0;
    }
    if (stop_came(world.stop)) return fail(world, file + ": interrupted; nothing written");
    writing = true;
    const ImportWrite written =
        write_result(options, data.path, data.image.data, image.data, [&world] { return stop_came(world.stop); });
    for (const std::string& note : written.notes) say_warning(world.warnings, note);
    if (!written.problem.empty()) return fail(world, written.problem);
    if (std::string problem = keep_modification_times(options, data, kind); !problem.empty())
        return fail(world, problem);
    world.out.say(changes + "; " + written.written + " written, " + std::to_string(image.data.size()) + " bytes\n");
    const std::string written_path = options.in_place ? data.path : options.out;
    // The folder's pictures do not show the frames a sheet or an animation
    // put back: manifests describing the new file would make a round from
    // them undo those frames, so they go on describing the old one.
    if (!frames.empty()) {
        say_warning(world.warnings, shown_name((folder / MANIFEST_JSON).string()) + " still describes " + file +
                                        " as it was, since the folder's pictures are not the frames put back; "
                                        "export " + written_path + " again before the next round");
        return 0;
    }
    // The next round starts from the file just written.
    const std::vector<ManifestRow> described = rows_of_new_file(
        rows, image, PositionMap(layout.splices), check.measured, identify_data_file(written_path, image));
    if (std::string problem = rewrite_manifests(folder, described); !problem.empty())
        return fail(world, problem + "; " + written_path + " is written, but the folder may still describe " +
                               file + " as it was: export " + written_path +
                               " into a folder of its own before the next round");
    return 0;
}

}  // namespace

int import_file(const ImportOptions& options, const ImportWorld& world)
{
    bool writing = false;
    try {
        return import_named_file(options, world, writing);
    } catch (const std::bad_alloc&) {
        // Said like any other refusal, rather than the program ending on it.
        return fail(world, options.file + (writing ? ": out of memory while writing the result"
                                                   : ": out of memory; nothing written"));
    }
}

}  // namespace glymr
