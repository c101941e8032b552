#include "export/export_file.h"

#include <algorithm>
#include <new>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "catalog/aligned_box.h"
#include "catalog/data_file.h"
#include "catalog/frames_json.h"
#include "catalog/picture_plan.h"
#include "export/animation_output.h"
#include "export/earlier_export.h"
#include "export/output_file.h"
#include "export/picture_writer.h"
#include "export/sheet_output.h"
#include "palette/palettes.h"
#include "system/count_words.h"
#include "system/stale_temporaries.h"

namespace glymr {

namespace {

// A failed load is said after the file's name ("FILE: File too large").
int open_quietly(const std::string& file, DataFile& data, const ExportWorld& world)
{
    const std::string problem = open_data_file_quietly(file, world.fs, data);
    if (problem.empty()) return 0;
    say_error(world.errors, file + ": " + problem);
    return -1;
}

std::vector<std::filesystem::path> output_paths(const std::filesystem::path& folder,
                                                const std::vector<ManifestRow>& rows, const std::string& file,
                                                const ExportOptions& options)
{
    std::vector<std::filesystem::path> paths;
    std::unordered_set<std::string> named;  // rows of one record name one picture
    for (const ManifestRow& row : rows)
        if (named.insert(row.picture).second) paths.push_back(folder / row.picture);
    paths.push_back(folder / MANIFEST_JSON);
    paths.push_back(folder / MANIFEST_CSV);
    if (options.sheet) {
        paths.push_back(folder / sheet_name(file));
        paths.push_back(folder / frames_json_name(sheet_name(file)));
    }
    if (options.gif) {
        paths.push_back(folder / animation_name(file));
        paths.push_back(folder / frames_json_name(animation_name(file)));
    }
    return paths;
}

// Without --force, a file any of whose outputs exists gets none written.
bool outputs_exist(const std::string& file, const std::vector<std::filesystem::path>& paths, const Console& errors)
{
    std::size_t existing = 0;
    const std::filesystem::path* first = nullptr;
    for (const std::filesystem::path& path : paths) {
        std::error_code ignored;
        if (std::filesystem::symlink_status(path, ignored).type() == std::filesystem::file_type::not_found) continue;
        if (existing++ == 0) first = &path;
    }
    if (existing == 0) return false;
    say_error(errors, file + ": " + first->string() + " already exists" +
                          (existing > 1 ? " (and " + std::to_string(existing - 1) + " more)" : "") +
                          "; nothing written (--force replaces them)");
    return true;
}

// The folder named by --out for a single file may be a link: the user
// chose it. A folder the exporter names itself must be a real one, or a
// link planted there would send the pictures wherever it points. `created`
// tells whether the folder is new.
int make_folder(const std::string& file, const std::filesystem::path& folder, const ExportOptions& options,
                const Console& errors, bool& created)
{
    std::error_code error;
    if (output_folder_link(options) == FolderLink::refused &&
        std::filesystem::is_symlink(std::filesystem::symlink_status(folder, error))) {
        say_error(errors, file + ": " + folder.string() +
                              " is a symbolic link; not followed (--out names a folder to use instead)");
        return -1;
    }
    created = std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) return 0;
    say_error(errors, "cannot create folder " + folder.string() + (error ? ": " + error.message() : ""));
    return -1;
}

// Temporary files of this file's outputs that a killed export left in the
// folder go before this one writes there; what was found is told.
void clear_stale_temporaries(const std::string& file, const std::filesystem::path& folder,
                             const std::vector<std::filesystem::path>& paths, const ExportOptions& options,
                             const ExportWorld& world)
{
    std::vector<std::string> names;
    for (const std::filesystem::path& path : paths) names.push_back(path.filename().string());
    const StaleTemporaries found = remove_stale_temporaries(folder, names, output_folder_link(options));
    for (const std::string& line : stale_temporaries_note(folder, found))
        say_warning(world.warnings, file + ": " + line);
}

// One cell per picture on the sheet, however many entries share it.
std::vector<ManifestRow> one_row_per_picture(const std::vector<ManifestRow>& rows)
{
    std::vector<ManifestRow> distinct;
    std::unordered_set<std::string> named;
    for (const ManifestRow& row : rows)
        if (named.insert(row.picture).second) distinct.push_back(row);
    return distinct;
}

int write_manifests(const std::filesystem::path& folder, const std::vector<ManifestRow>& rows, SaveMode mode,
                    FolderLink folder_link, const Console& errors)
{
    const int json = write_export_file(folder / MANIFEST_JSON, manifest_json(rows), mode, errors, folder_link);
    const int csv = write_export_file(folder / MANIFEST_CSV, manifest_csv(rows), mode, errors, folder_link);
    return json == 0 && csv == 0 ? 0 : -1;
}

PlanSettings plan_settings(const ExportOptions& options)
{
    // Each record is measured and painted, and painted again on the sheet and in the animation.
    return {options.format, options.scale, options.scan, 2u + (options.sheet ? 1u : 0u) + (options.gif ? 1u : 0u)};
}

// A file that looks like nothing known, or in which nothing was found,
// gets a word on standard error besides its summary.
void warn_if_empty_or_unknown(const std::string& file, const Detection& detection, std::size_t planned,
                              const ExportWorld& world)
{
    if (!detection.recognised)
        say_warning(world.warnings, file + ": not recognised as any kind of data file (\"" +
                                        std::string(detection.label) + "\")" +
                                        (planned == 0 ? "; no sprites found" : ""));
    else if (planned == 0)
        say_warning(world.warnings, file + ": no sprites found in this " + std::string(detection.label) + " file");
}

// "FIGHTER.WC1: WC1 fighter, 32 pictures in FIGHTER/"
// and in brackets what was found by scan and removed of an earlier export.
void say_summary(const std::string& file, const std::filesystem::path& folder, const Detection& detection,
                 const std::vector<ManifestRow>& written, std::size_t removed, const ExportOptions& options,
                 const ExportWorld& world)
{
    const auto scan_finds = std::count_if(written.begin(), written.end(),
                                          [](const ManifestRow& row) { return row.source == RecordSource::scan; });
    std::vector<std::string> notes;
    if (options.scan) notes.push_back(std::to_string(scan_finds) + " found by scan");
    if (removed > 0) notes.push_back(count_of(removed, "picture") + " of the earlier export removed");
    std::string bracket;
    for (const std::string& note : notes) bracket += (bracket.empty() ? " (" : ", ") + note;
    if (!bracket.empty()) bracket += ")";
    std::string shown_folder = folder.string();
    if (!shown_folder.ends_with('/')) shown_folder += '/';
    // Entries of one record share its picture.
    std::unordered_set<std::string> pictures;
    for (const ManifestRow& row : written) pictures.insert(row.picture);
    world.out.say(file + ": " + (detection.recognised ? std::string(detection.label) : "unrecognised") + ", " +
                  count_of(pictures.size(), "picture") + " in " + shown_folder + bracket + "\n");
}

}  // namespace

std::filesystem::path output_folder(const std::string& file, const ExportOptions& options)
{
    const std::string own = own_folder_name(file);
    if (options.out.empty()) return own;
    if (options.files.size() == 1) return options.out;
    return std::filesystem::path(options.out) / own;
}

namespace {

// What one file has put on the disk so far: on running out of memory it is
// taken away again.
struct FileOutputs {
    PicturesWritten pictures;
    bool manifests = false;
    SheetFiles sheet;
    AnimationFiles animation;
    bool folder_created = false;
};

FileExported export_opened_file(const std::string& file, const DataFile& data, const std::filesystem::path& folder,
                                const ExportOptions& options, const ExportWorld& world, FileOutputs& outputs)
{
    const FileImage& image = data.image;
    const Detection& detection = data.detection;
    if (data.work.stopped()) say_error(world.errors, file + ": " + directory_stop_message(data.work));

    ScanWork scan_work{scan_budget(image.size)};
    WalkWork walk_work{walk_budget(image.size)};
    std::vector<ManifestRow> planned =
        plan_pictures(image, *data.directory, picture_stem(file), plan_settings(options), scan_work, walk_work);
    if (scan_work.stopped()) say_error(world.errors, file + ": " + scan_stop_message(scan_work));
    if (walk_work.stopped()) say_error(world.errors, file + ": " + walk_stop_message(walk_work));
    // Most files of a tree are no data files at all: they are counted, not warned about.
    if (options.recursive && planned.empty() && !data.work.stopped() && !scan_work.stopped() && !walk_work.stopped())
        return {.without_sprites = true};
    if (options.aligned) align_pictures(planned);
    if (make_folder(file, folder, options, world.errors, outputs.folder_created) != 0) return {-1};
    // A folder made just now holds neither outputs nor temporaries: only
    // one that was there already is looked through.
    if (!outputs.folder_created) {
        const std::vector<std::filesystem::path> paths = output_paths(folder, planned, file, options);
        if (!options.force && outputs_exist(file, paths, world.errors)) return {-1};
        clear_stale_temporaries(file, folder, paths, options, world);
    }
    warn_if_empty_or_unknown(file, detection, planned.size(), world);

    // An unrecognised file is shown in the mode's default colours. A palette
    // file's colours go into the pictures exactly as the file gives them.
    const Palette* of_kind = palette_for_kind(detection.kind);
    const WideColours palette =
        world.palette ? world.palette->colours : widen_palette(of_kind ? *of_kind : VGA_DEFAULT);
    // The manifest tells the importer which colours the pictures are in.
    const std::string palette_label =
        world.palette ? world.palette->name : std::string(palette_name(of_kind ? *of_kind : VGA_DEFAULT));
    // The manifest names the file it describes, for the importer to check.
    const DataIdentity identity = identify_data_file(data.path, image);
    for (ManifestRow& row : planned) {
        row.palette = palette_label;
        row.data = identity;
        if (options.format == PictureFormat::bmp) row.background = options.background.value_or(0);
    }
    // Read before the new manifest takes its place.
    const std::vector<std::string> earlier =
        options.force ? pictures_listed(folder, picture_stem(file), world.fs) : std::vector<std::string>{};
    PicturesWritten& written = outputs.pictures;
    write_pictures(file, folder, image, planned, palette, options, world, written);
    // After a failure that recurs, the manifests may well fail for the same
    // reason, which the file's one message has said already; and they never
    // replace those of an earlier export, which still list its pictures.
    std::ostringstream unrepeated;
    const bool stopped = written.end == PicturesEnd::stopped;
    const SaveMode manifest_mode = options.force && !stopped ? SaveMode::replace : SaveMode::create_new;
    const Console manifest_errors{stopped ? static_cast<std::ostream&>(unrepeated) : world.errors.out};
    outputs.manifests =
        write_manifests(folder, written.rows, manifest_mode, output_folder_link(options), manifest_errors) == 0;
    int status = outputs.manifests && !walk_work.stopped() ? written.status : -1;
    // Left-overs are known only once every picture the total of pixels lets
    // through was tried and the new manifests are in place: a run cut short
    // by a signal or a failure that recurs, or asked to stop since, removes
    // nothing.
    const bool complete = (written.end == PicturesEnd::all_tried || written.end == PicturesEnd::over_budget) &&
                          outputs.manifests && !stop_asked(world);
    const std::size_t removed = complete ? remove_left_over(folder, earlier, written, world.errors) : 0;
    if (written.end == PicturesEnd::interrupted) {
        say_error(world.errors, file + ": interrupted after " + std::to_string(written.pictures) + " of " +
                                    std::to_string(distinct_pictures(planned)) + " pictures" +
                                    (outputs.manifests ? "; the manifests list those written" : ""));
    } else if (!written.rows.empty() && !stopped) {
        if (options.sheet && write_sheet_files(file, folder, image, one_row_per_picture(written.rows), palette,
                                               options, world.errors, outputs.sheet) != 0)
            status = -1;
        if (options.gif && write_animation_files(file, folder, image, written.rows, data.directory->count, palette,
                                                 options, world, outputs.animation) != 0)
            status = -1;
    }
    say_summary(file, folder, detection, written.rows, removed, options, world);
    return {status, distinct_pictures(written.rows)};
}

// Takes away what a file had written when memory ran out midway; nothing
// through a link that has taken the place of a folder the exporter named.
void remove_outputs(const std::string& file, const std::filesystem::path& folder, const ExportOptions& options,
                    const FileOutputs& outputs)
{
    std::error_code ignored;
    if (output_folder_link(options) == FolderLink::refused && std::filesystem::is_symlink(folder, ignored)) return;
    for (const ManifestRow& row : outputs.pictures.rows) std::filesystem::remove(folder / row.picture, ignored);
    if (outputs.manifests) {
        std::filesystem::remove(folder / MANIFEST_JSON, ignored);
        std::filesystem::remove(folder / MANIFEST_CSV, ignored);
    }
    const std::pair<bool, std::string> extras[] = {
        {outputs.sheet.picture, sheet_name(file)},
        {outputs.sheet.list, frames_json_name(sheet_name(file))},
        {outputs.animation.animation, animation_name(file)},
        {outputs.animation.list, frames_json_name(animation_name(file))},
    };
    for (const auto& [written, name] : extras)
        if (written) std::filesystem::remove(folder / name, ignored);
    // Only when empty, and only one this export made.
    if (outputs.folder_created) std::filesystem::remove(folder, ignored);
}

}  // namespace

FileExported export_file(const std::string& file, const std::filesystem::path& folder, const ExportOptions& options,
                         const ExportWorld& world)
{
    FileOutputs outputs;
    try {
        // Found the way the viewer finds it, whatever the case of its letters on disk.
        DataFile data;
        if (open_quietly(file, data, world) != 0) return {-1};
        return export_opened_file(file, data, folder, options, world, outputs);
    } catch (const std::bad_alloc&) {
        // One file too large for the memory there is; the next may fit.
        world.progress.finish();
        remove_outputs(file, folder, options, outputs);
        say_error(world.errors, file + ": out of memory; not exported" +
                                    (outputs.pictures.pictures > 0 ? std::string(", the pictures written removed") : ""));
        return {.status = -1, .out_of_memory = true};
    }
}

}  // namespace glymr
