#pragma once
// Pictures like the games' own art for the benchmarks to decode and search:
// shaded bands, a lit planet with a dithered edge, a banded hull and stars,
// all in palette indices. The same bytes on every run.
#include <cstdint>
#include <vector>

#include "data/container_writer.h"
#include "render/sprite_encoder.h"

namespace glymr::bench {

// The whole 320x200 screen, every pixel drawn.
IndexedPicture shaded_scene();

// `count` small sprite records cut from the scene, each with its empty
// corners left out, as a ship or an explosion frame is stored.
std::vector<ByteString> scene_sprites(std::int32_t count);

// How a record's rows are made up, for the reports.
struct RunMix {
    std::int64_t repeat_runs = 0;
    std::int64_t literal_runs = 0;
    std::int64_t pixels = 0;  // drawn by the runs and plain rows together
    std::int64_t plain_rows = 0;
    std::int64_t encoded_rows = 0;
};

RunMix run_mix(const ByteString& record);

}  // namespace glymr::bench
