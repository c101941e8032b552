// Writes the files the whole-program rows of the bench table run on: the
// hostile files whose tables or rows point back into themselves, at the
// sizes measured, and beside each a sample file brought to the same size,
// which the same program is timed on for comparison.
//   glymr_hostile_bench_files OUT_FOLDER SAMPLES_FOLDER
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "crafted_files.h"

namespace {

using glymr::ByteString;

constexpr std::size_t KIB = 1024;

ByteString read_whole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteString(std::istreambuf_iterator<char>(in), {});
}

bool write_whole(const std::filesystem::path& path, const ByteString& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The sample, then pseudo-random bytes up to `size`, which no walk reads and
// where the scan finds nothing. A shape file's size word is set to the new
// size, so that detection still knows it.
ByteString brought_to_size(ByteString bytes, std::size_t size, bool shape_file)
{
    std::mt19937 random(static_cast<std::uint32_t>(size));
    while (bytes.size() < size) bytes.push_back(static_cast<std::uint8_t>(random()));
    if (shape_file)
        for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(size >> (8 * i));
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: glymr_hostile_bench_files OUT_FOLDER SAMPLES_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1], samples = argv[2];
    std::filesystem::create_directories(out);
    const ByteString chunks = read_whole(samples / "CHUNKS.IFF");
    const ByteString fighter = read_whole(samples / "FIGHTER.WC1");
    bool written = !chunks.empty() && !fighter.empty();
    for (const std::size_t kib : {512u, 2048u}) {
        const std::string size = std::to_string(kib) + "K";
        written = written && write_whole(out / ("CHAIN_" + size + ".IFF"), glymr::chunks_sharing_one_chain(kib * KIB));
        written = written && write_whole(out / ("CHUNKS_" + size + ".IFF"), brought_to_size(chunks, kib * KIB, false));
        written = written &&
                  write_whole(out / ("SHARED_" + size + ".WC1"), glymr::sub_file_shared_by_every_entry(kib * KIB));
        written =
            written && write_whole(out / ("FIGHTER_" + size + ".WC1"), brought_to_size(fighter, kib * KIB, true));
    }
    written = written && write_whole(out / "ROWS_1024K.DAT", glymr::rows_plausible_from_every_start(1024 * KIB));
    written = written && write_whole(out / "FIGHTER_1024K.WC1", brought_to_size(fighter, 1024 * KIB, true));
    if (!written) std::fprintf(stderr, "glymr_hostile_bench_files: cannot read the samples or write into %s\n", argv[1]);
    return written ? 0 : 1;
}
