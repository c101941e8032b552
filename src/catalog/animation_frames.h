#pragma once
// The frames of an animation of one data file's pictures, in order, on the
// box they share: what --gif writes and what the page plays, chosen alike.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/aligned_box.h"
#include "catalog/index_ranges.h"
#include "catalog/manifest.h"

namespace glymr {

// How long each frame shows, in milliseconds: a GIF keeps it in hundredths
// of a second, in 16 bits.
inline constexpr std::int32_t DEFAULT_DELAY = 100;
inline constexpr std::int32_t MAX_DELAY = 655350;
// A GIF's width and height are 16 bits each.
inline constexpr std::int64_t MAX_ANIMATION_SIDE = 65535;

// `milliseconds` (1 .. MAX_DELAY) to the nearest whole hundredth of a second, at least one.
std::int32_t animation_delay(std::int64_t milliseconds);

// What choosing the frames had to say, each line without its end: errors
// (frames left out, or no animation at all) and warnings.
struct AnimationNotes {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// The frames in order: every picture of `written` (the manifest's rows of
// the pictures, in plan order) once, or with `ranges` those of the
// directory entries listed (of the directory's `entries`). Entries without
// a picture, and entries showing a picture already among the frames, are
// left out with a word. Empty after saying why, when there is nothing to
// animate or the list names entries the directory does not have.
std::vector<ManifestRow> choose_animation_frames(const std::string& file, const std::vector<ManifestRow>& written,
                                                 std::int32_t entries, const std::vector<IndexRange>& ranges,
                                                 AnimationNotes& notes);

// Empty, or why `frames` frames on `box` at `scale` make no animation: a
// side larger than a GIF's, or more than `max_pixels` pixels in all.
std::string animation_size_problem(const std::string& file, std::size_t frames, const AlignedBox& box,
                                   std::int32_t scale, std::int64_t max_pixels);

// Frame `row` on the animation's `box`, undrawn around it.
SpritePicture paint_animation_frame(const FileImage& image, const ManifestRow& row, const AlignedBox& box);

}  // namespace glymr
