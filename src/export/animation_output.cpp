/*
 * Writes one file's pictures as a GIF and then a JSON list of its frames. Frames are chosen first,
 * and name and size are checked before anything is written. The GIF goes before the list, and
 * `files` records each one as it succeeds, so a failure in between still tells the caller which
 * file exists.
 */
#include "export/animation_output.h"

#include "catalog/animation_frames.h"
#include "catalog/frames_json.h"
#include "catalog/manifest.h"
#include "catalog/picture_names.h"
#include "export/gif_animation.h"
#include "export/output_file.h"

namespace glymr {

int write_animation_files(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                          const std::vector<ManifestRow>& written, std::int32_t entries, const WideColours& palette,
                          const ExportOptions& options, const ExportWorld& world, AnimationFiles& files)
{
    const Console& errors = world.errors;
    AnimationNotes notes;
    const std::vector<ManifestRow> frames = choose_animation_frames(file, written, entries, options.gif_ranges, notes);
    for (const std::string& line : notes.errors) say_error(errors, line);
    for (const std::string& line : notes.warnings) say_warning(world.warnings, line);
    if (frames.empty()) return -1;
    // Errors noted while choosing frames do not stop the export as long as some frames remain, but
    // the result is still -1.
    const int status = notes.errors.empty() ? 0 : -1;
    const std::string name = animation_name(file);
    const std::string list_name = frames_json_name(name);
    // The list goes into the same folder under this name and would collide with the manifest.
    if (list_name == MANIFEST_JSON) {
        say_error(errors, file + ": the animation's frame list would be " + list_name + "; no GIF written");
        return -1;
    }
    const AlignedBox box = common_box(frames);
    if (std::string problem = animation_size_problem(file, frames.size(), box, options.scale, options.max_pixels);
        !problem.empty()) {
        say_error(errors, problem);
        return -1;
    }
    const std::int32_t width = box.width() * options.scale;
    const std::int32_t height = box.height() * options.scale;

    GifFrames gif;
    gif.width = box.width();
    gif.height = box.height();
    gif.scale = options.scale;
    gif.count = frames.size();
    gif.delay = options.delay.value_or(DEFAULT_DELAY);
    // Captures by reference, so `gif` may be used only while image, frames and box are alive.
    gif.paint = [&](std::size_t i) { return paint_animation_frame(image, frames[i], box); };
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    const GifOutcome outcome = write_gif_file(folder / name, gif, palette, mode, output_folder_link(options));
    // Checked before the general status so that the message can name the picture at fault.
    if (outcome.crowded) {
        say_error(errors, file + ": " + frames[*outcome.crowded].picture +
                              " uses all 256 colours and leaves pixels undrawn, which a GIF frame cannot hold; "
                              "no GIF written");
        return -1;
    }
    if (report_output(folder / name, outcome.status, errors) != 0) return -1;
    files.animation = true;

    FrameList list;
    list.image = name;
    list.width = width;
    list.height = height;
    list.scale = options.scale;
    // Each frame is painted on the common box, so each entry spans the whole image: a 40x30 box at
    // scale 3 gives 120x90 for all of them. The origin is scaled likewise.
    for (const ManifestRow& row : frames)
        list.frames.push_back({row.picture, {0, 0, list.width, list.height}, box.origin_x() * options.scale,
                               box.origin_y() * options.scale, row.number, row.index, row.offset, gif.delay});
    if (write_export_file(folder / list_name, frames_json(list), mode, errors, output_folder_link(options)) != 0)
        return -1;
    files.list = true;
    return status;
}

}  // namespace glymr
