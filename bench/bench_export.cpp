// What exporting a whole file costs against what the viewer spends on the
// same sprites: a file of 1600 sprites, the directory's limit, exported to
// PNG and BMP files, against decoding each of them into the screen; a first
// export against libpng writing the same pictures with nothing else, and
// against first exports that also write its sheet and its GIF.
#include <benchmark/benchmark.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_ships.h"
#include "catalog/grab_chunk.h"
#include "catalog/picture_colours.h"
#include "catalog/record_scan.h"
#include "catalog/sprite_picture.h"
#include "data/container_writer.h"
#include "data/directory.h"
#include "export/export_run.h"
#include "palette/palettes.h"
#include "render/sprite.h"
#include "render/sprite_encoder.h"

namespace glymr {
namespace {

const bench::ShipFile& bench_file()
{
    static const bench::ShipFile file("export");
    return file;
}

std::vector<std::string> export_arguments(const std::filesystem::path& out, const std::vector<std::string>& extra)
{
    std::vector<std::string> args{bench_file().path.string(), "--out", out.string(), "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

void run_export_once(benchmark::State& state, const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    PosixFileSystem fs;
    if (run_export(args, ExportStreams{out, err}, fs) != EXPORT_ALL_WRITTEN) state.SkipWithError(err.str().c_str());
}

// The whole run as a user starts it, over the export before it with --force:
// load, detection, directory, pictures, manifests, and the earlier files replaced.
void export_again(benchmark::State& state, const std::string& folder, const std::vector<std::string>& extra)
{
    std::vector<std::string> args = export_arguments(bench_file().folder / folder, extra);
    args.push_back("--force");
    run_export_once(state, args);  // the export before the first timed one
    for (auto _ : state) run_export_once(state, args);
    state.SetItemsProcessed(state.iterations() * MAX_IMAGES);
}

void BM_export_again_1600_sprites_png(benchmark::State& state) { export_again(state, "again_png", {}); }
BENCHMARK(BM_export_again_1600_sprites_png)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_export_again_1600_sprites_bmp(benchmark::State& state)
{
    export_again(state, "again_bmp", {"--format", "bmp"});
}
BENCHMARK(BM_export_again_1600_sprites_bmp)->Unit(benchmark::kMillisecond)->UseRealTime();

// `write` into a folder that does not exist yet, every time: the folder of
// the time before is removed while the clock stands still.
template <typename Write>
void into_a_new_folder(benchmark::State& state, const std::string& name, Write write)
{
    const std::filesystem::path folder = bench_file().folder / name;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
        write(folder);
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * MAX_IMAGES);
}

// The first export of the file, into a folder it makes.
void BM_export_first_1600_sprites_png(benchmark::State& state)
{
    into_a_new_folder(state, "first", [&](const std::filesystem::path& folder) {
        run_export_once(state, export_arguments(folder, {}));
    });
}
BENCHMARK(BM_export_first_1600_sprites_png)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with every picture also on the sheet and its frame list, and
// with every picture also a frame of the GIF and its list.
void BM_export_first_1600_sprites_sheet(benchmark::State& state)
{
    into_a_new_folder(state, "first_sheet", [&](const std::filesystem::path& folder) {
        run_export_once(state, export_arguments(folder, {"--sheet"}));
    });
}
BENCHMARK(BM_export_first_1600_sprites_sheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_export_first_1600_sprites_gif(benchmark::State& state)
{
    into_a_new_folder(state, "first_gif", [&](const std::filesystem::path& folder) {
        run_export_once(state, export_arguments(folder, {"--gif"}));
    });
}
BENCHMARK(BM_export_first_1600_sprites_gif)->Unit(benchmark::kMillisecond)->UseRealTime();

// One picture as libpng writes it, ready before the clock runs: the rows of
// palette indices, the undrawn pixels at the index the exporter chooses.
struct PlainPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int transparent = -1;
    std::array<std::uint8_t, GRAB_CHUNK_BYTES> origin{};  // the grAb chunk the exporter writes
    std::vector<std::uint8_t> rows;
};

std::vector<PlainPicture> plain_pictures()
{
    std::vector<PlainPicture> pictures;
    const bench::ShipFile& file = bench_file();
    for (const std::int32_t offset : file.offsets) {
        const SpriteLayout layout = measure_sprite(file.image, offset);
        const SpritePicture sprite = paint_sprite(file.image, offset, layout);
        const Transparency transparency = choose_transparency(sprite);
        PlainPicture& picture = pictures.emplace_back();
        picture.origin = grab_chunk_data({layout.origin_x(), layout.origin_y()});
        picture.width = sprite.width;
        picture.height = sprite.height;
        picture.transparent = transparency.needed ? transparency.index : -1;
        const auto width = static_cast<std::size_t>(sprite.width);
        picture.rows.resize(width * static_cast<std::size_t>(sprite.height));
        const auto undrawn = static_cast<std::uint8_t>(std::max(transparency.index, 0));
        for (std::int32_t y = 0; y < sprite.height; ++y)
            scaled_index_row(sprite, y, 1, undrawn, picture.rows.data() + width * static_cast<std::size_t>(y));
    }
    return pictures;
}

// libpng's own way of writing a file: fopen, png_init_io, fclose, with the
// palette, transparency and origin chunk the exporter writes and libpng's
// default level: the bytes of the exporter's picture.
bool write_plain_png(const std::filesystem::path& path, const PlainPicture& picture,
                     const std::vector<png_color>& colours)
{
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    std::vector<png_byte> alpha(256, 255);
    if (picture.transparent >= 0) {
        alpha[static_cast<std::size_t>(picture.transparent)] = 0;
        png_set_tRNS(png, info, alpha.data(), picture.transparent + 1, nullptr);
    }
    std::array<png_byte, GRAB_CHUNK_BYTES> grab = picture.origin;
    png_unknown_chunk origin{};
    std::copy(GRAB_CHUNK_NAME.begin(), GRAB_CHUNK_NAME.end(), origin.name);
    origin.data = grab.data();
    origin.size = grab.size();
    origin.location = PNG_HAVE_PLTE;
    png_set_unknown_chunks(png, info, &origin, 1);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < picture.height; ++y)
        png_write_row(png, picture.rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The name the exporter gives the file's picture `i`.
std::string picture_name(std::size_t i)
{
    char name[32];
    std::snprintf(name, sizeof name, "SHIPS_%04zu.png", i);
    return name;
}

// Every picture into `folder`, made here; false when libpng failed.
bool write_plain_pictures(const std::filesystem::path& folder, const std::vector<PlainPicture>& pictures)
{
    const WideColours wide = widen_palette(*palette_for_kind(KIND_SHP));
    std::vector<png_color> colours(256);
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = {wide[3 * i], wide[3 * i + 1], wide[3 * i + 2]};
    std::filesystem::create_directory(folder);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (!write_plain_png(folder / picture_name(i), pictures[i], colours)) return false;
    return true;
}

std::string file_bytes(const std::filesystem::path& path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// Empty when libpng's files are the exporter's pictures byte for byte, so
// that both sides of the ratio write the same; else the first that is not.
std::string differs_from_the_export(const std::vector<PlainPicture>& pictures)
{
    const std::filesystem::path plain = bench_file().folder / "libpng_check";
    const std::filesystem::path exported = bench_file().folder / "export_check";
    std::ostringstream out, err;
    PosixFileSystem fs;
    std::string differs;
    if (!write_plain_pictures(plain, pictures) ||
        run_export(export_arguments(exported, {}), ExportStreams{out, err}, fs) != EXPORT_ALL_WRITTEN)
        differs = "the pictures could not be written";
    for (std::size_t i = 0; i < pictures.size() && differs.empty(); ++i)
        if (file_bytes(plain / picture_name(i)) != file_bytes(exported / picture_name(i)))
            differs = picture_name(i) + " is not the exporter's picture";
    std::filesystem::remove_all(plain);
    std::filesystem::remove_all(exported);
    return differs;
}

// The floor for a first export: the same 1600 pictures encoded by libpng
// at the same level and each written to a new file, nothing read, checked
// or listed.
void BM_libpng_1600_pictures(benchmark::State& state)
{
    static const std::vector<PlainPicture> pictures = plain_pictures();
    static const std::string differs = differs_from_the_export(pictures);
    if (!differs.empty()) state.SkipWithError(differs.c_str());
    into_a_new_folder(state, "libpng", [&](const std::filesystem::path& folder) {
        if (!write_plain_pictures(folder, pictures)) state.SkipWithError("libpng failed");
    });
}
BENCHMARK(BM_libpng_1600_pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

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
