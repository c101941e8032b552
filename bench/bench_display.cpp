// What showing a frame costs before the window gets it: the picture turned
// into the window's pixels through the palette, against copying as many
// bytes as the window's pixels take.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_art.h"
#include "display/dac_colours.h"
#include "display/palettes.h"

namespace glymr {
namespace {

constexpr std::size_t PACKED_BYTES = SCREEN_PIXELS * sizeof(PackedColour);

void BM_convert_picture(benchmark::State& state)
{
    auto picture = std::make_unique<VisiblePicture>();
    const IndexedPicture scene = bench::shaded_scene();
    std::copy(scene.pixels.begin(), scene.pixels.end(), picture->begin());
    const DacColours colours = dac_colours(VGA_DEFAULT);
    auto packed = std::make_unique<PackedPicture>();
    for (auto _ : state) {
        convert_picture(*picture, colours, *packed);
        benchmark::DoNotOptimize(packed->data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(PACKED_BYTES));
}
BENCHMARK(BM_convert_picture);

void BM_memcpy_256000(benchmark::State& state)
{
    std::vector<std::uint8_t> from(PACKED_BYTES, 1), to(PACKED_BYTES);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(PACKED_BYTES));
}
BENCHMARK(BM_memcpy_256000);

}  // namespace
}  // namespace glymr
