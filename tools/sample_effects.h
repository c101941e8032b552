#pragma once
// Fire, sparks and beams: the effect sprites of the sample files.
#include <cstdint>

#include "sample_canvas.h"

namespace glymr::samples {

// Frame `frame` of `frames` of an explosion: a ragged fireball that swells,
// cools from white through yellow and orange to red and breaks up into
// smoke, throwing out sparks. Its origin is the centre of the blast.
SpriteArt explosion_frame(std::int32_t frame, std::int32_t frames);

// A small four-pointed glint `size` pixels from tip to tip, centred.
SpriteArt spark(std::int32_t size, Colour colour);

// A laser bolt from (from_x, from_y) to (to_x, to_y), in screen positions,
// with its origin at screen (0, 0).
SpriteArt laser_bolt(double from_x, double from_y, double to_x, double to_y, Colour colour);

// Four corner brackets around a square `size` pixels wide, centred, as a
// targeting display draws them round a target it is locking on to.
SpriteArt target_brackets(double size, Colour colour);

// Smooth noise in 0..1, the same for the same arguments on every run.
double value_noise(double x, double y, std::uint32_t seed);

}  // namespace glymr::samples
