#pragma once
// Animated GIFs coming back from an animation editor, read through giflib
// as a player shows them: every frame drawn at its offset onto the canvas
// (clipped to it) in its own colour table or the global one, its
// transparent index leaving what lies beneath, and after it the frame's
// disposal: the canvas kept, its rectangle cleared (to transparent, as
// players show "restore to background"), or the canvas put back as it was
// before the frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/work_budget.h"

namespace glymr {

struct GifOutline {
    std::int32_t width = 0;  // the canvas
    std::int32_t height = 0;
    std::vector<std::int32_t> delays;  // each frame's, in milliseconds
};

// The canvas and the frames' delays, without decoding a pixel. Empty when
// `bytes` are a GIF, otherwise what is wrong with them.
std::string outline_gif(std::span<const std::uint8_t> bytes, GifOutline& outline);

// Hands each frame as shown, the whole canvas as 8-bit RGBA (undrawn
// pixels 0, 0, 0, 0), to `take` in order. Every frame pays from `budget`
// for its own pixels and the canvas's before it is decoded; empty when all
// were read, otherwise what is wrong (the budget's end included).
std::string read_gif_frames(std::span<const std::uint8_t> bytes, WorkBudget& budget,
                            const std::function<void(std::size_t frame, const std::vector<std::uint8_t>& rgba)>& take);

}  // namespace glymr
