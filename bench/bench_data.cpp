// What start-up costs on the data side, each against the plain file or
// memory operation it must keep close to: loading a big file against read(2)
// into fresh storage, and building the directory against one memchr pass
// over the same bytes and against Hyperscan looking for the same ten tags.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <hs/hs.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_art.h"
#include "data/container_writer.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "system/file_system.h"

namespace glymr {
namespace {

constexpr std::size_t LOADED_FILE_BYTES = 64u << 20;
constexpr std::size_t IFF_FILE_BYTES = 16u << 20;

// A file of pseudo-random bytes in the temporary folder, there for the
// lifetime of the benchmark program.
class ScratchFile {
public:
    explicit ScratchFile(std::size_t size)
        : path_(std::filesystem::temp_directory_path() / ("glymr-bench-" + std::to_string(getpid()) + ".dat"))
    {
        std::mt19937_64 random(1);
        std::vector<std::uint64_t> words(size / sizeof(std::uint64_t));
        for (auto& word : words) word = random();
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(size));
    }
    ~ScratchFile() { std::filesystem::remove(path_); }
    const std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

const ScratchFile& loaded_file()
{
    static const ScratchFile file(LOADED_FILE_BYTES);
    return file;
}

void BM_load_file_image(benchmark::State& state)
{
    const std::string path = loaded_file().path();
    PosixFileSystem fs;
    std::ostringstream said;
    const Console console{said};
    for (auto _ : state) {
        FileImage image;
        if (load_file_image(path, "BENCH.DAT", image, console, fs) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.data.data());
        said.str("");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LOADED_FILE_BYTES));
}
BENCHMARK(BM_load_file_image)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for a load: the file's bytes read into storage just obtained and
// never touched before, as the loader's is.
void BM_read_64MiB(benchmark::State& state)
{
    const std::string path = loaded_file().path();
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> storage(new std::uint8_t[LOADED_FILE_BYTES]);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        while (fd >= 0 && total < LOADED_FILE_BYTES) {
            const ssize_t got = ::read(fd, storage.get() + total, LOADED_FILE_BYTES - total);
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
        }
        if (fd < 0 || ::close(fd) != 0 || total != LOADED_FILE_BYTES) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(storage.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LOADED_FILE_BYTES));
}
BENCHMARK(BM_read_64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

FileImage image_of(ByteString bytes)
{
    FileImage image;
    image.size = static_cast<std::int32_t>(bytes.size());
    image.data = std::move(bytes);
    return image;
}

// An IFF file of about 16 MiB with chunks of all ten tags, in turn, each of
// a few shape tables of sprites cut from the scene. Far more sprites than the
// directory holds: the tag search still reads every byte ten times.
const FileImage& iff_file()
{
    static const FileImage image = [] {
        const std::vector<ByteString> sprites = bench::scene_sprites(64);
        std::vector<IffChunk> chunks;
        std::size_t bytes = 0;
        for (std::size_t n = 0; bytes < IFF_FILE_BYTES; ++n) {
            IffChunk chunk{std::string(CHUNK_TAGS[n % CHUNK_TAGS.size()]), {}};
            for (std::size_t t = 0; t < 4; ++t) {
                SpriteTable table;
                for (std::size_t s = 0; s < 8; ++s)
                    table.sprites.push_back(sprites[(n * 7 + t * 3 + s) % sprites.size()]);
                for (const ByteString& sprite : table.sprites) bytes += sprite.size() + 4;
                chunk.tables.push_back(std::move(table));
            }
            chunks.push_back(std::move(chunk));
        }
        return image_of(write_iff_file(chunks).bytes);
    }();
    return image;
}

// A WC shape file of 1600 sprites: 40 sub-files of 40.
const FileImage& wc_file()
{
    static const FileImage image = [] {
        const std::vector<ByteString> sprites = bench::scene_sprites(1600);
        std::vector<SpriteTable> tables(40);
        for (std::size_t i = 0; i < sprites.size(); ++i) tables[i / 40].sprites.push_back(sprites[i]);
        return image_of(write_nested_shape_file(tables).bytes);
    }();
    return image;
}

void build_directory(benchmark::State& state, const FileImage& image, FormatKind kind)
{
    auto directory = std::make_unique<ImageDirectory>();
    std::ostringstream said;
    const Console console{said};
    for (auto _ : state) {
        build_image_directory(image, kind, *directory, console);
        benchmark::DoNotOptimize(directory->offsets.data());
        said.str("");
    }
    state.counters["sprites"] = directory->count;
    state.counters["file_bytes"] = image.size;
    state.SetBytesProcessed(state.iterations() * image.size);
}

void BM_directory_iff_16MiB(benchmark::State& state) { build_directory(state, iff_file(), KIND_IFF); }
BENCHMARK(BM_directory_iff_16MiB)->Unit(benchmark::kMicrosecond);

void BM_directory_wc_1600(benchmark::State& state) { build_directory(state, wc_file(), KIND_WC1); }
BENCHMARK(BM_directory_wc_1600)->Unit(benchmark::kMicrosecond);

// The floor for any search of the file: one memchr pass over all its bytes,
// for the byte value that occurs least, from each occurrence to the next.
void memchr_pass(benchmark::State& state, const FileImage& image)
{
    std::array<std::size_t, 256> counts{};
    for (std::uint8_t byte : image.data) ++counts[byte];
    const auto rarest = static_cast<int>(std::min_element(counts.begin(), counts.end()) - counts.begin());
    const std::uint8_t* const end = image.data.data() + image.size;
    for (auto _ : state) {
        std::size_t found = 0;
        for (const std::uint8_t* at = image.data.data(); at < end; ++at, ++found) {
            at = static_cast<const std::uint8_t*>(std::memchr(at, rarest, static_cast<std::size_t>(end - at)));
            if (at == nullptr) break;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * image.size);
}

void BM_memchr_iff_16MiB(benchmark::State& state) { memchr_pass(state, iff_file()); }
BENCHMARK(BM_memchr_iff_16MiB)->Unit(benchmark::kMicrosecond);

void BM_memchr_wc_1600(benchmark::State& state) { memchr_pass(state, wc_file()); }
BENCHMARK(BM_memchr_wc_1600)->Unit(benchmark::kMicrosecond);

// What a user would pick for a many-tag search: Hyperscan in block mode,
// the ten tags compiled as literals, reporting every place each ends. It
// finds more than the tag search (an occurrence inside a partial match, one
// right behind another), never less; the counter gives how many.
void BM_hyperscan_iff_16MiB(benchmark::State& state)
{
    const FileImage& image = iff_file();
    std::vector<const char*> tags;
    std::vector<std::size_t> lengths;
    std::vector<unsigned> flags, ids;
    for (std::string_view tag : CHUNK_TAGS) {
        tags.push_back(tag.data());
        lengths.push_back(tag.size());
        flags.push_back(0);
        ids.push_back(static_cast<unsigned>(ids.size()));
    }
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_compile_lit_multi(tags.data(), flags.data(), ids.data(), lengths.data(), static_cast<unsigned>(tags.size()),
                             HS_MODE_BLOCK, nullptr, &database, &error) != HS_SUCCESS) {
        state.SkipWithError(error->message);
        hs_free_compile_error(error);
        return;
    }
    hs_scratch_t* scratch = nullptr;
    if (hs_alloc_scratch(database, &scratch) != HS_SUCCESS) state.SkipWithError("no Hyperscan scratch");
    const auto count_match = [](unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
        ++*static_cast<std::size_t*>(context);
        return 0;
    };
    std::size_t matches = 0;
    for (auto _ : state) {
        if (scratch == nullptr) break;
        matches = 0;
        hs_scan(database, reinterpret_cast<const char*>(image.data.data()), static_cast<unsigned>(image.size), 0,
                scratch, count_match, &matches);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.SetBytesProcessed(state.iterations() * image.size);
    hs_free_scratch(scratch);
    hs_free_database(database);
}
BENCHMARK(BM_hyperscan_iff_16MiB)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glymr
