/*
 * Chooses which written pictures become the frames of an animation, checks that the result fits
 * the size limits, and paints each frame on the common box. A picture is known by its name in the
 * row's picture field, and is used once however many entries show it. Problems are gathered as
 * text in AnimationNotes or returned as a string, so the caller decides how to say them.
 */
#include "catalog/animation_frames.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace glymr {

namespace {

std::string listed_entries(const std::vector<std::int32_t>& indices)
{
    std::string text;
    for (const std::int32_t index : indices) text += (text.empty() ? "" : ", ") + std::to_string(index);
    return text;
}

// Follows the order of `indices`, not that of `written`, and collects the entries it leaves out so
// that each sort is told in a single message.
std::vector<ManifestRow> frames_of_entries(const std::string& file, const std::vector<ManifestRow>& written,
                                           const std::vector<std::int32_t>& indices, AnimationNotes& notes)
{
    std::vector<ManifestRow> frames;
    std::unordered_set<std::string> taken;
    std::unordered_map<std::int32_t, const ManifestRow*> by_index;
    // Rows with a negative index stand for no directory entry and cannot be listed. emplace keeps
    // the first row of an index, and the pointers hold because `written` does not change here.
    for (const ManifestRow& row : written)
        if (row.index >= 0) by_index.emplace(row.index, &row);
    std::vector<std::int32_t> missing;
    std::vector<std::int32_t> repeated;
    for (const std::int32_t index : indices) {
        const auto found = by_index.find(index);
        // The missing case must come first, as `found` may not be followed then. The insert both
        // tests and marks the picture, so an index listed twice and a second entry with the same
        // picture both count as repeated.
        if (found == by_index.end())
            missing.push_back(index);
        else if (!taken.insert(found->second->picture).second)
            repeated.push_back(index);
        else
            frames.push_back(*found->second);
    }
    if (!missing.empty()) {
        const bool one = missing.size() == 1;
        notes.errors.push_back(file + ": --gif: directory entr" + (one ? "y " : "ies ") + listed_entries(missing) +
                               (one ? " has" : " have") + " no picture; " +
                               (frames.empty() ? "no GIF written" : "the GIF goes without them"));
    }
    if (!repeated.empty()) {
        const bool one = repeated.size() == 1;
        notes.warnings.push_back(file + ": --gif: directory entr" + (one ? "y " : "ies ") + listed_entries(repeated) +
                                 (one ? " shows" : " show") +
                                 " the picture of an entry before, which the GIF holds once");
    }
    return frames;
}

}  // namespace

std::int32_t animation_delay(std::int64_t milliseconds)
{
    // Adding 5 before dividing rounds to the nearest hundredth: 14 gives 10 and 15 gives 20. A
    // delay of 4 would come to 0, so the lower bound lifts it to 10.
    return static_cast<std::int32_t>(std::max<std::int64_t>((milliseconds + 5) / 10, 1) * 10);
}

std::vector<ManifestRow> choose_animation_frames(const std::string& file, const std::vector<ManifestRow>& written,
                                                 std::int32_t entries, const std::vector<IndexRange>& ranges,
                                                 AnimationNotes& notes)
{
    std::vector<ManifestRow> frames;
    // Without ranges, rows outside the directory take part too, in the order of `written`.
    if (ranges.empty()) {
        std::unordered_set<std::string> taken;
        for (const ManifestRow& row : written)
            if (taken.insert(row.picture).second) frames.push_back(row);
    } else {
        std::vector<std::int32_t> indices;
        if (std::string problem = expand_index_ranges(ranges, entries, indices); !problem.empty()) {
            notes.errors.push_back(file + ": --gif: " + problem + "; no GIF written");
            return frames;
        }
        frames = frames_of_entries(file, written, indices, notes);
    }
    // Speaks up only if nothing has explained the empty result yet. It looks at the whole list, so
    // an error the caller left in `notes` silences it as well.
    if (frames.empty() && notes.errors.empty())
        notes.errors.push_back(file + ": --gif: no picture to animate; no GIF written");
    return frames;
}

std::string animation_size_problem(const std::string& file, std::size_t frames, const AlignedBox& box,
                                   std::int32_t scale, std::int64_t max_pixels)
{
    // Widened before the multiplication, so that a large box times the scale does not overflow 32
    // bits.
    const std::int64_t width = std::int64_t{box.width()} * scale;
    const std::int64_t height = std::int64_t{box.height()} * scale;
    if (width > MAX_ANIMATION_SIDE || height > MAX_ANIMATION_SIDE)
        return file + ": an animation of its " + std::to_string(frames) + " frames would be " + std::to_string(width) +
               " x " + std::to_string(height) + " pixels, more than the " + std::to_string(MAX_ANIMATION_SIDE) +
               " a side a GIF holds; no GIF written";
    // The side check above keeps width * height below 2^32, which leaves room for the frame count
    // in 64 bits. A 40 x 30 box at scale 2 with 10 frames makes 80 * 60 * 10 = 48000 pixels.
    const std::int64_t pixels = width * height * static_cast<std::int64_t>(frames);
    if (pixels > max_pixels)
        return file + ": an animation of its " + std::to_string(frames) + " frames of " + std::to_string(width) +
               " x " + std::to_string(height) + " (" + std::to_string(pixels) + " pixels) would pass the total of " +
               std::to_string(max_pixels) + " pixels for one file; no GIF written (--max-pixels raises it)";
    return "";
}

SpritePicture paint_animation_frame(const FileImage& image, const ManifestRow& row, const AlignedBox& box)
{
    // Uses the box passed in and ignores the row's own canvas, unlike paint_row_picture.
    return place_in_box(paint_sprite(image, row.offset, row.layout), row.layout, box);
}

}  // namespace glymr
