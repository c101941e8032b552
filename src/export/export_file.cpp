#include "export/export_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <system_error>

#include "data/file_name.h"
#include "data/format.h"
#include "display/palettes.h"
#include "export/bmp_picture.h"
#include "export/contact_sheet.h"
#include "export/earlier_export.h"
#include "export/message_log.h"
#include "export/output_file.h"
#include "export/png_picture.h"
#include "export/record_scan.h"
#include "export/reject_tally.h"
#include "export/sprite_picture.h"

namespace glymr {

namespace {

std::string picture_name(const std::string& stem, std::size_t number, PictureFormat format)
{
    std::array<char, 32> digits{};
    std::snprintf(digits.data(), digits.size(), "_%04zu", number);
    return stem + digits.data() + (format == PictureFormat::png ? ".png" : ".bmp");
}

int load_quietly(const std::string& path, const std::string& file, FileImage& image, const ExportWorld& world)
{
    const std::string problem = load_silently(path, file, image, world.fs);
    if (problem.empty()) return 0;
    say_error(world.errors, problem);
    return -1;
}

std::vector<std::filesystem::path> output_paths(const std::filesystem::path& folder,
                                                const std::vector<ManifestRow>& rows, const std::string& file,
                                                const ExportOptions& options)
{
    std::vector<std::filesystem::path> paths;
    for (const ManifestRow& row : rows) paths.push_back(folder / row.picture);
    paths.push_back(folder / MANIFEST_JSON);
    paths.push_back(folder / MANIFEST_CSV);
    if (options.sheet) paths.push_back(folder / sheet_name(file));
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

int make_folder(const std::filesystem::path& folder, const Console& errors)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) return 0;
    say_error(errors, "cannot create folder " + folder.string() + (error ? ": " + error.message() : ""));
    return -1;
}

bool too_large(const ManifestRow& row)
{
    const std::int64_t width = std::int64_t{row.layout.width()} * row.scale;
    const std::int64_t height = std::int64_t{row.layout.height()} * row.scale;
    return width * height > MAX_PICTURE_PIXELS;
}

void reject_too_large(const std::string& file, const ManifestRow& row, RejectTally& rejects, const Console& listed)
{
    reject_sprite(rejects, row.offset, "would be larger than " + std::to_string(MAX_PICTURE_PIXELS) + " pixels",
                  file + ": the sprite at offset " + std::to_string(row.offset) + " would be " +
                      std::to_string(std::int64_t{row.layout.width()} * row.scale) + " x " +
                      std::to_string(std::int64_t{row.layout.height()} * row.scale) + " pixels; not exported",
                  listed);
}

int write_picture(const std::filesystem::path& path, const SpritePicture& picture, const WideColours& palette,
                  const ExportOptions& options, const Console& errors)
{
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    if (options.format == PictureFormat::png)
        return write_png_picture(path, picture, palette, options.scale, mode, errors);
    const std::uint8_t background = options.background.value_or(0);
    return write_export_file(path, encode_bmp_picture(picture, palette, options.scale, background), mode, errors);
}

// Paints and writes the planned pictures; those written are appended to
// `written`. 0 when every one was written, -1 after printing why not.
int write_pictures(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                   const std::vector<ManifestRow>& planned, const WideColours& palette, const ExportOptions& options,
                   const ExportWorld& world, std::vector<ManifestRow>& written)
{
    int status = 0;
    RejectTally rejects{file, options.verbose, {}};
    world.progress.start(std::filesystem::path(file).filename().string(), static_cast<std::int64_t>(planned.size()));
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const ManifestRow& row = planned[i];
        // Messages wait until the bar is off the line.
        std::ostringstream problems;
        const Console problem_console{problems};
        if (too_large(row)) {
            reject_too_large(file, row, rejects, problem_console);
            status = -1;
        } else if (write_picture(folder / row.picture, paint_sprite(image, row.offset, row.layout), palette, options,
                                 problem_console) == 0) {
            written.push_back(row);
        }
        world.progress.advance(static_cast<std::int64_t>(i) + 1);
        if (problems.str().empty()) continue;
        world.progress.finish();
        world.errors.say(problems.str());
        status = -1;
    }
    world.progress.finish();
    say_rejects(rejects, world.errors);
    return status;
}

// The written pictures on one sheet. 0, or -1 after saying why not.
int write_sheet(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                const std::vector<ManifestRow>& written, const WideColours& palette, const ExportOptions& options,
                const Console& errors)
{
    const SheetLayout layout = lay_out_sheet(written);
    if (!layout.fits) {
        say_error(errors, file + ": a sheet of its " + std::to_string(written.size()) + " pictures would exceed " +
                              std::to_string(MAX_SHEET_PIXELS) + " pixels; no sheet written");
        return -1;
    }
    const SpritePicture sheet =
        compose_sheet(image, written, layout, choose_sheet_colours(palette, options.background));
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    return write_png_picture(folder / sheet_name(file), sheet, palette, 1, mode, errors);
}

int write_manifests(const std::filesystem::path& folder, const std::vector<ManifestRow>& rows,
                    const ExportOptions& options, const Console& errors)
{
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    const int json = write_export_file(folder / MANIFEST_JSON, manifest_json(rows), mode, errors);
    const int csv = write_export_file(folder / MANIFEST_CSV, manifest_csv(rows), mode, errors);
    return json == 0 && csv == 0 ? 0 : -1;
}

std::string count_of(std::size_t count, std::string_view thing)
{
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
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
    world.out.say(file + ": " + (detection.recognised ? std::string(detection.label) : "unrecognised") + ", " +
                  count_of(written.size(), "picture") + " in " + shown_folder + bracket + "\n");
}

}  // namespace

std::string load_silently(const std::string& path, const std::string& shown_name, FileImage& image, FileSystem& fs)
{
    MessageLog log;
    std::ostream stream(&log);
    const Console silent{stream};
    if (load_file_image(path, shown_name, image, silent, fs) == 0) return "";
    return log.last();
}

std::string picture_stem(const std::string& file)
{
    const std::filesystem::path name = std::filesystem::path(file).filename();
    const std::string stem = name.stem().string();
    return stem.empty() || stem == "." || stem == ".." ? "sprites" : stem;
}

std::string sheet_name(const std::string& file) { return picture_stem(file) + "_sheet.png"; }

std::filesystem::path output_folder(const std::string& file, const ExportOptions& options)
{
    if (options.out.empty()) return picture_stem(file);
    if (options.files.size() == 1) return options.out;
    return std::filesystem::path(options.out) / picture_stem(file);
}

std::vector<ManifestRow> plan_pictures(const FileImage& image, const ImageDirectory& directory, bool scan,
                                       const std::string& stem, const ExportOptions& options)
{
    std::vector<ManifestRow> rows;
    const auto add = [&](std::int32_t index, std::int32_t offset, RecordSource source) {
        ManifestRow row;
        row.number = static_cast<std::int32_t>(rows.size());
        row.picture = picture_name(stem, rows.size(), options.format);
        row.index = index;
        row.offset = offset;
        row.layout = measure_sprite(image, offset);
        row.scale = options.scale;
        row.source = source;
        rows.push_back(std::move(row));
    };
    for (std::int32_t i = 0; i < directory.count; ++i)
        add(i, directory.offsets[static_cast<std::size_t>(i)], RecordSource::directory);
    if (!scan) return rows;

    std::vector<ByteRange> taken;
    for (const ManifestRow& row : rows) taken.push_back({row.offset, row.layout.end.end});
    for (const std::int32_t offset : scan_for_records(image, std::move(taken))) add(-1, offset, RecordSource::scan);
    return rows;
}

int export_file(const std::string& file, const std::filesystem::path& folder, const ExportOptions& options,
                const ExportWorld& world)
{
    // Found the way the viewer finds it, whatever the case of its letters on disk.
    const std::string path = resolve_file_name(file);
    FileImage image;
    if (load_quietly(path, file, image, world) != 0) return -1;
    // The start-up texts of the viewer are not the exporter's to print.
    std::ostringstream unsaid;
    const Console silent{unsaid};
    const Detection detection = detect_format(upper_case(file), path, image, silent, world.fs);
    auto directory = std::make_unique<ImageDirectory>();
    const DirectoryWork work = build_image_directory(image, detection.kind, *directory, silent);
    if (work.stopped()) say_error(world.errors, file + ": " + directory_stop_message(work));

    const std::vector<ManifestRow> planned =
        plan_pictures(image, *directory, options.scan, picture_stem(file), options);
    if (!options.force && outputs_exist(file, output_paths(folder, planned, file, options), world.errors)) return -1;
    if (make_folder(folder, world.errors) != 0) return -1;
    warn_if_empty_or_unknown(file, detection, planned.size(), world);

    // An unrecognised file is shown in the mode's default colours. A palette
    // file's colours go into the pictures exactly as the file gives them.
    const Palette* of_kind = palette_for_kind(detection.kind);
    const WideColours palette =
        world.palette ? world.palette->colours : widen_palette(of_kind ? *of_kind : VGA_DEFAULT);
    // Read before the new manifest takes its place.
    const std::vector<std::string> earlier = options.force ? pictures_listed(folder) : std::vector<std::string>{};
    std::vector<ManifestRow> written;
    int status = write_pictures(file, folder, image, planned, palette, options, world, written);
    std::size_t removed = 0;
    // Until the new manifests are in place the earlier ones still list the
    // earlier pictures, which then stay.
    if (write_manifests(folder, written, options, world.errors) != 0)
        status = -1;
    else
        removed = remove_left_over(folder, earlier, written, world.errors);
    if (options.sheet && !written.empty() &&
        write_sheet(file, folder, image, written, palette, options, world.errors) != 0)
        status = -1;
    say_summary(file, folder, detection, written, removed, options, world);
    return status;
}

}  // namespace glymr
