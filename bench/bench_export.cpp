// What exporting a whole file costs against what the viewer spends on the
// same sprites: a file of 1600 sprites, the directory's limit, exported to
// PNG and BMP files, against decoding each of them into the screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_ships.h"
#include "data/container_writer.h"
#include "data/directory.h"
#include "export/export_run.h"
#include "catalog/record_scan.h"
#include "catalog/sprite_picture.h"
#include "render/sprite.h"
#include "render/sprite_encoder.h"

namespace glymr {
namespace {

const bench::ShipFile& bench_file()
{
    static const bench::ShipFile file("export");
    return file;
}

// The whole run as a user starts it: load, detection, directory, pictures, manifests.
void export_run(benchmark::State& state, const std::vector<std::string>& extra)
{
    const bench::ShipFile& file = bench_file();
    std::vector<std::string> args{file.path.string(), "--out", (file.folder / "out").string(), "--force", "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    PosixFileSystem fs;
    for (auto _ : state)
        if (run_export(args, ExportStreams{out, err}, fs) != EXPORT_ALL_WRITTEN) state.SkipWithError(err.str().c_str());
    state.SetItemsProcessed(state.iterations() * MAX_IMAGES);
}

void BM_export_1600_sprites_png(benchmark::State& state) { export_run(state, {}); }
BENCHMARK(BM_export_1600_sprites_png)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_export_1600_sprites_bmp(benchmark::State& state) { export_run(state, {"--format", "bmp"}); }
BENCHMARK(BM_export_1600_sprites_bmp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pictures alone, in memory: both walks over every record.
void BM_cut_1600_sprites(benchmark::State& state)
{
    const bench::ShipFile& file = bench_file();
    for (auto _ : state) {
        for (const std::int32_t offset : file.offsets) {
            const SpritePicture picture = paint_sprite(file.image, offset, measure_sprite(file.image, offset));
            benchmark::DoNotOptimize(picture.pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * MAX_IMAGES);
}
BENCHMARK(BM_cut_1600_sprites)->Unit(benchmark::kMillisecond);

// The viewer's side: each sprite decoded into a cleared screen, as one
// frame of stepping through the directory does.
void BM_draw_1600_sprites_to_screen(benchmark::State& state)
{
    const bench::ShipFile& file = bench_file();
    auto screen = std::make_unique<ScreenBuffer>();
    std::int32_t decode_end = 0;
    for (auto _ : state) {
        for (const std::int32_t offset : file.offsets) {
            clear_screen(*screen);
            draw_sprite(file.image, offset, 160, 100, false, *screen, decode_end);
            benchmark::DoNotOptimize(screen->bytes.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * MAX_IMAGES);
}
BENCHMARK(BM_draw_1600_sprites_to_screen)->Unit(benchmark::kMillisecond);

// --scan over the same file: every byte outside the 1600 records is tried.
void BM_scan_1600_sprite_file(benchmark::State& state)
{
    const bench::ShipFile& file = bench_file();
    std::vector<ByteRange> taken;
    for (const std::int32_t offset : file.offsets)
        taken.push_back({offset, measure_sprite(file.image, offset).end.end});
    for (auto _ : state) {
        ScanWork work{scan_budget(file.image.size)};
        benchmark::DoNotOptimize(scan_for_records(file.image, taken, work));
    }
    state.SetBytesProcessed(state.iterations() * file.image.size);
}
BENCHMARK(BM_scan_1600_sprite_file)->Unit(benchmark::kMillisecond);

// --scan over random bytes, where nothing may be found: the cost per byte
// of trying every offset.
void BM_scan_random_bytes(benchmark::State& state)
{
    std::mt19937 random(16);
    FileImage image;
    image.data.resize(16 << 20);
    for (std::uint8_t& byte : image.data) byte = static_cast<std::uint8_t>(random());
    image.size = static_cast<std::int32_t>(image.data.size());
    std::size_t finds = 0;
    for (auto _ : state) {
        ScanWork work{scan_budget(image.size)};
        finds = scan_for_records(image, {}, work).size();
    }
    state.counters["finds"] = static_cast<double>(finds);
    state.SetBytesProcessed(state.iterations() * image.size);
}
BENCHMARK(BM_scan_random_bytes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glymr
