// What showing a frame costs before the window gets it: the picture turned
// into the window's pixels through the palette, against copying as many
// bytes as the window's pixels take, and against SDL's own blit from an
// 8-bit surface, the way a port of a DOS game would convert its frames.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_art.h"
#include "palette/dac_colours.h"
#include "palette/palettes.h"

namespace glymr {
namespace {

constexpr std::size_t PACKED_BYTES = SCREEN_PIXELS * sizeof(PackedColour);

std::unique_ptr<VisiblePicture> scene_picture()
{
    auto picture = std::make_unique<VisiblePicture>();
    const IndexedPicture scene = bench::shaded_scene();
    std::copy(scene.pixels.begin(), scene.pixels.end(), picture->begin());
    return picture;
}

void BM_convert_picture(benchmark::State& state)
{
    const auto picture = scene_picture();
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

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface make_surface(Uint32 format)
{
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, format), SDL_FreeSurface);
}

// The same picture and the same 256 colours, blitted from an INDEX8 surface
// to an ARGB8888 one; the result must be what convert_picture gives.
void BM_sdl_blit_index8(benchmark::State& state)
{
    const auto picture = scene_picture();
    const DacColours colours = dac_colours(VGA_DEFAULT);
    const Surface indexed = make_surface(SDL_PIXELFORMAT_INDEX8);
    const Surface packed = make_surface(SDL_PIXELFORMAT_ARGB8888);
    if (!indexed || !packed) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    std::vector<SDL_Color> sdl_colours;
    for (PackedColour colour : colours) {
        sdl_colours.push_back({static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                               static_cast<Uint8>(colour), static_cast<Uint8>(colour >> 24)});
    }
    SDL_SetPaletteColors(indexed->format->palette, sdl_colours.data(), 0, static_cast<int>(sdl_colours.size()));
    for (std::int32_t row = 0; row < SCREEN_HEIGHT; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(indexed->pixels) + row * indexed->pitch,
                    picture->data() + row * SCREEN_WIDTH, SCREEN_WIDTH);
    }
    for (auto _ : state) {
        SDL_BlitSurface(indexed.get(), nullptr, packed.get(), nullptr);
        benchmark::DoNotOptimize(packed->pixels);
        benchmark::ClobberMemory();
    }
    auto expected = std::make_unique<PackedPicture>();
    convert_picture(*picture, colours, *expected);
    for (std::int32_t row = 0; row < SCREEN_HEIGHT; ++row) {
        if (std::memcmp(static_cast<const std::uint8_t*>(packed->pixels) + row * packed->pitch,
                        expected->data() + row * SCREEN_WIDTH, SCREEN_WIDTH * sizeof(PackedColour)) != 0) {
            state.SkipWithError("SDL's blit gave other colours");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(PACKED_BYTES));
}
BENCHMARK(BM_sdl_blit_index8);

}  // namespace
}  // namespace glymr
