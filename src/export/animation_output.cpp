#include "export/animation_output.h"

#include <unordered_map>
#include <unordered_set>

#include "catalog/aligned_box.h"
#include "catalog/frames_json.h"
#include "catalog/manifest.h"
#include "catalog/picture_names.h"
#include "export/gif_animation.h"
#include "export/output_file.h"

namespace glymr {

namespace {

std::string listed_entries(const std::vector<std::int32_t>& indices)
{
    std::string text;
    for (const std::int32_t index : indices) text += (text.empty() ? "" : ", ") + std::to_string(index);
    return text;
}

// The frames in order: every picture once, or those of the entries listed.
// Entries without a picture, and entries showing a picture already among
// the frames, are left out with a word. Empty when the list names entries
// the directory does not have, after saying so.
std::vector<ManifestRow> choose_frames(const std::string& file, const std::vector<ManifestRow>& written,
                                       std::int32_t entries, const ExportOptions& options, const ExportWorld& world,
                                       int& status)
{
    std::vector<ManifestRow> frames;
    std::unordered_set<std::string> taken;
    if (options.gif_ranges.empty()) {
        for (const ManifestRow& row : written)
            if (taken.insert(row.picture).second) frames.push_back(row);
        return frames;
    }
    std::vector<std::int32_t> indices;
    if (std::string problem = expand_index_ranges(options.gif_ranges, entries, indices); !problem.empty()) {
        say_error(world.errors, file + ": --gif: " + problem + "; no GIF written");
        status = -1;
        return frames;
    }
    std::unordered_map<std::int32_t, const ManifestRow*> by_index;
    for (const ManifestRow& row : written)
        if (row.index >= 0) by_index.emplace(row.index, &row);
    std::vector<std::int32_t> missing;
    std::vector<std::int32_t> repeated;
    for (const std::int32_t index : indices) {
        const auto found = by_index.find(index);
        if (found == by_index.end())
            missing.push_back(index);
        else if (!taken.insert(found->second->picture).second)
            repeated.push_back(index);
        else
            frames.push_back(*found->second);
    }
    if (!missing.empty()) {
        const bool one = missing.size() == 1;
        say_error(world.errors, file + ": --gif: directory entr" + (one ? "y " : "ies ") + listed_entries(missing) +
                                    (one ? " has" : " have") + " no picture; " +
                                    (frames.empty() ? "no GIF written" : "the GIF goes without them"));
        status = -1;
    }
    if (!repeated.empty()) {
        const bool one = repeated.size() == 1;
        say_warning(world.warnings, file + ": --gif: directory entr" + (one ? "y " : "ies ") +
                                        listed_entries(repeated) + (one ? " shows" : " show") +
                                        " the picture of an entry before, which the GIF holds once");
    }
    return frames;
}

}  // namespace

int write_animation_files(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                          const std::vector<ManifestRow>& written, std::int32_t entries, const WideColours& palette,
                          const ExportOptions& options, const ExportWorld& world, AnimationFiles& files)
{
    const Console& errors = world.errors;
    int status = 0;
    const std::vector<ManifestRow> frames = choose_frames(file, written, entries, options, world, status);
    if (frames.empty()) {
        if (status == 0) say_error(errors, file + ": --gif: no picture to animate; no GIF written");
        return -1;
    }
    const std::string name = animation_name(file);
    const std::string list_name = frames_json_name(name);
    if (list_name == MANIFEST_JSON) {
        say_error(errors, file + ": the animation's frame list would be " + list_name + "; no GIF written");
        return -1;
    }
    const AlignedBox box = common_box(frames);
    const std::int64_t width = std::int64_t{box.width()} * options.scale;
    const std::int64_t height = std::int64_t{box.height()} * options.scale;
    if (width > MAX_GIF_SIDE || height > MAX_GIF_SIDE) {
        say_error(errors, file + ": an animation of its " + std::to_string(frames.size()) + " frames would be " +
                              std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                              std::to_string(MAX_GIF_SIDE) + " a side a GIF holds; no GIF written");
        return -1;
    }
    const std::int64_t pixels = width * height * static_cast<std::int64_t>(frames.size());
    if (pixels > options.max_pixels) {
        say_error(errors, file + ": an animation of its " + std::to_string(frames.size()) + " frames of " +
                              std::to_string(width) + " x " + std::to_string(height) + " (" + std::to_string(pixels) +
                              " pixels) would pass the total of " + std::to_string(options.max_pixels) +
                              " pixels for one file; no GIF written (--max-pixels raises it)");
        return -1;
    }

    GifFrames gif;
    gif.width = box.width();
    gif.height = box.height();
    gif.scale = options.scale;
    gif.count = frames.size();
    gif.delay = options.delay.value_or(DEFAULT_DELAY);
    gif.paint = [&](std::size_t i) {
        const ManifestRow& row = frames[i];
        return place_in_box(paint_sprite(image, row.offset, row.layout), row.layout, box);
    };
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    const GifOutcome outcome = write_gif_file(folder / name, gif, palette, mode, output_folder_link(options));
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
    list.width = static_cast<std::int32_t>(width);
    list.height = static_cast<std::int32_t>(height);
    list.scale = options.scale;
    for (const ManifestRow& row : frames)
        list.frames.push_back({row.picture, {0, 0, list.width, list.height}, box.origin_x() * options.scale,
                               box.origin_y() * options.scale, row.number, row.index, row.offset, gif.delay});
    if (write_export_file(folder / list_name, frames_json(list), mode, errors, output_folder_link(options)) != 0)
        return -1;
    files.list = true;
    return status;
}

}  // namespace glymr
