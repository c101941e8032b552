// What one frame of the viewer costs on the rendering side, each against
// the plain memory or file operation it must keep close to.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lz4.h>
#include <lz4hc.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_art.h"
#include "render/bmp.h"
#include "render/digits.h"
#include "render/sprite.h"
#include "render/sprite_encoder.h"

namespace glymr {
namespace {

void add_word(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A sprite covering the whole picture around the origin (160, 100): 200
// run-encoded rows of 320 pixels, each alternating literal and repeat runs of
// `run_length` pixels (the last one of a row cut to fit).
FileImage full_screen_sprite(std::int32_t run_length)
{
    FileImage image;
    auto& bytes = image.data;
    for (std::uint16_t extent : {159, 160, 100, 99}) add_word(bytes, extent);
    for (std::int32_t row = 0; row < SCREEN_HEIGHT; ++row) {
        add_word(bytes, SCREEN_WIDTH << 1 | 1);
        add_word(bytes, static_cast<std::uint16_t>(-160));
        add_word(bytes, static_cast<std::uint16_t>(row - 100));
        for (std::int32_t column = 0; column < SCREEN_WIDTH; column += run_length) {
            const std::int32_t length = std::min(run_length, SCREEN_WIDTH - column);
            const bool literal = column / run_length % 2 == 0;
            bytes.push_back(static_cast<std::uint8_t>(length << 1 | (literal ? 0 : 1)));
            for (std::int32_t i = 0; i < (literal ? length : 1); ++i)
                bytes.push_back(static_cast<std::uint8_t>(row + column + i));
        }
    }
    add_word(bytes, 0);
    image.size = static_cast<std::int32_t>(bytes.size());
    return image;
}

void BM_memcpy_64000(benchmark::State& state)
{
    std::vector<std::uint8_t> from(SCREEN_PIXELS, 1), to(SCREEN_PIXELS);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_PIXELS);
}
BENCHMARK(BM_memcpy_64000);

// Draws the whole-screen record at the centre, with or without the box and
// frame, for as long as the benchmark runs.
void draw_full_screen(benchmark::State& state, const FileImage& image, bool show_frame)
{
    ScreenBuffer screen;
    std::int32_t decode_end = 0;
    for (auto _ : state) {
        draw_sprite(image, 0, 160, 100, show_frame, screen, decode_end);
        benchmark::DoNotOptimize(screen.bytes.data());
        benchmark::ClobberMemory();
    }
    if (decode_end != image.size) state.SkipWithError("the sprite did not end normally");
    state.SetBytesProcessed(state.iterations() * SCREEN_PIXELS);
}

void BM_draw_full_screen_sprite(benchmark::State& state)
{
    draw_full_screen(state, full_screen_sprite(static_cast<std::int32_t>(state.range(0))), true);
}
BENCHMARK(BM_draw_full_screen_sprite)->Arg(4)->Arg(16)->Arg(64)->Arg(127)->ArgName("run_length");

// The same 200 run-encoded rows, encoded from a picture like the games' art,
// without and with the whole-screen box and frame; the counters give its mix
// of runs.
void BM_draw_scene_sprite(benchmark::State& state)
{
    FileImage image;
    image.data = encode_sprite(bench::shaded_scene(), 160, 100);
    image.size = static_cast<std::int32_t>(image.data.size());
    draw_full_screen(state, image, state.range(0) != 0);
    const bench::RunMix mix = bench::run_mix(image.data);
    if (mix.encoded_rows != SCREEN_HEIGHT || mix.plain_rows != 0)
        state.SkipWithError("the scene is not 200 run-encoded rows");
    state.counters["repeat_runs"] = static_cast<double>(mix.repeat_runs);
    state.counters["literal_runs"] = static_cast<double>(mix.literal_runs);
    state.counters["pixels_per_run"] =
        static_cast<double>(mix.pixels) / static_cast<double>(mix.repeat_runs + mix.literal_runs);
    state.SetBytesProcessed(state.iterations() * SCREEN_PIXELS);
}
BENCHMARK(BM_draw_scene_sprite)->Arg(0)->Arg(1)->ArgName("frame");

// What a user would pick instead of run-encoded rows: the same picture
// compressed by LZ4, at its default level (0) or by its HC encoder at a
// level, decoded whole for as long as the benchmark runs.
void BM_lz4_scene(benchmark::State& state)
{
    const IndexedPicture scene = bench::shaded_scene();
    const auto level = static_cast<int>(state.range(0));
    const auto size = static_cast<int>(scene.pixels.size());
    std::vector<char> compressed(static_cast<std::size_t>(LZ4_compressBound(size)));
    const auto* from = reinterpret_cast<const char*>(scene.pixels.data());
    const int compressed_size =
        level == 0 ? LZ4_compress_default(from, compressed.data(), size, static_cast<int>(compressed.size()))
                   : LZ4_compress_HC(from, compressed.data(), size, static_cast<int>(compressed.size()), level);
    std::vector<char> picture(scene.pixels.size());
    int decoded = 0;
    for (auto _ : state) {
        decoded = LZ4_decompress_safe(compressed.data(), picture.data(), compressed_size, size);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
    if (compressed_size <= 0 || decoded != size || std::memcmp(picture.data(), from, picture.size()) != 0)
        state.SkipWithError("LZ4 did not give the picture back");
    state.counters["compressed_bytes"] = compressed_size;
    state.SetBytesProcessed(state.iterations() * SCREEN_PIXELS);
}
BENCHMARK(BM_lz4_scene)->Arg(0)->Arg(9)->ArgName("level");

// The viewer's two numbers: the cursor at the bottom and the file size at the top.
void BM_draw_overlay(benchmark::State& state)
{
    ScreenBuffer screen;
    for (auto _ : state) {
        draw_number(screen, 317, 195, 1234567, 15);
        draw_number(screen, 317, 0, 2147483647, 15);
        benchmark::DoNotOptimize(screen.bytes.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_draw_overlay);

void BM_encode_bmp(benchmark::State& state)
{
    ScreenBuffer screen;
    const Palette palette{};
    BmpBytes bytes;
    for (auto _ : state) {
        encode_bmp(screen, palette, bytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_encode_bmp);

std::string scratch_file_name()
{
    return (std::filesystem::temp_directory_path() / ("glymr-bench-" + std::to_string(getpid()) + ".bmp")).string();
}

void BM_save_bmp(benchmark::State& state)
{
    const std::string name = scratch_file_name();
    ScreenBuffer screen;
    const Palette palette{};
    std::ostringstream said;
    const Console console{said};
    for (auto _ : state)
        if (save_bmp(name, screen, palette, console) != 0) state.SkipWithError("save_bmp failed");
    std::filesystem::remove(name);
}
BENCHMARK(BM_save_bmp)->UseRealTime();

// The floor for a save: open, one write(2) of a ready snapshot, close.
void BM_write_65078(benchmark::State& state)
{
    const std::string name = scratch_file_name();
    const std::vector<std::uint8_t> bytes(BMP_FILE_BYTES, 1);
    for (auto _ : state) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (fd < 0 || ::close(fd) != 0 || !written) state.SkipWithError("write failed");
    }
    std::filesystem::remove(name);
}
BENCHMARK(BM_write_65078)->UseRealTime();

}  // namespace
}  // namespace glymr
