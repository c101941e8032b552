#pragma once
// Animations as GIF, written through giflib: every frame is the whole
// canvas, in the export's palette (the global colour table), undrawn pixels
// in the lowest index the frame does not use, named its transparent one;
// each frame shows for the delay and is cleared to the background (disposal
// 2) before the next, so that its undrawn pixels never show the one before.
// The animation loops without end: right behind the screen descriptor comes
// the application extension
//
//   "NETSCAPE2.0"   11 bytes, the application's name and code
//   1, LOW, HIGH    one sub-block of 3 bytes: 1, then the loop count, 0 for ever
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "catalog/animation_frames.h"
#include "catalog/sprite_picture.h"
#include "render/palette.h"
#include "system/safe_output.h"

namespace glymr {

struct GifFrames {
    std::int32_t width = 0;  // the canvas, before scaling; at most MAX_ANIMATION_SIDE after
    std::int32_t height = 0;
    std::int32_t scale = 1;
    std::size_t count = 0;
    std::int32_t delay = 100;  // milliseconds, whole hundredths of a second
    std::function<SpritePicture(std::size_t frame)> paint;  // each frame width x height, asked for once, in order
};

struct GifOutcome {
    OutputStatus status;
    // A frame that uses all 256 indices and leaves pixels undrawn, which no
    // GIF frame can hold: then nothing is written.
    std::optional<std::size_t> crowded;
};

// Writes the animation complete or not at all. Memory running out, also
// inside giflib, is std::bad_alloc.
GifOutcome write_gif_file(const std::filesystem::path& path, const GifFrames& frames, const WideColours& palette,
                          SaveMode mode, FolderLink folder_link);

}  // namespace glymr
