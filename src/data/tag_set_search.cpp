#include "data/tag_set_search.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace glymr {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Each search has one bit of a byte, its bucket; a ninth search shares the
// first one's bucket, and so on.
constexpr std::size_t BUCKETS = 8;
// The letters looked up. A position passes when all three may stand there
// for one bucket; a search is given it only where its first four letters
// stand, as its own block search would give it.
constexpr std::size_t LOOKED_UP = 3;
constexpr std::size_t COMPARED = 4;
constexpr std::size_t WIDTH = 32;  // lanes of a register
constexpr std::size_t BLOCK = 2 * WIDTH;
constexpr std::size_t LANE_GROUP = 16;  // the byte shuffle looks up within 16 lanes

// For each letter looked up, the buckets in which a byte with a given low
// half, and one with a given high half, may stand: 16 entries, once for
// each group of lanes.
struct HalfTables {
    alignas(WIDTH) std::uint8_t low[LOOKED_UP][WIDTH];
    alignas(WIDTH) std::uint8_t high[LOOKED_UP][WIDTH];
};

HalfTables half_tables(std::span<TagSearch* const> searches)
{
    HalfTables tables{};
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const auto bit = static_cast<std::uint8_t>(1u << (i % BUCKETS));
        for (std::size_t k = 0; k < LOOKED_UP; ++k) {
            const auto letter = static_cast<std::uint8_t>(searches[i]->tag[k]);
            for (std::size_t group = 0; group < WIDTH; group += LANE_GROUP) {
                tables.low[k][group + (letter & 15)] |= bit;
                tables.high[k][group + (letter >> 4)] |= bit;
            }
        }
    }
    return tables;
}

// Gives the first block at or after `at` that fits before `end` and in which
// a bucket may begin somewhere, with the buckets of each of its positions in
// `buckets`; where none does, the first position from which no block fits.
__attribute__((target("avx2"))) std::size_t next_block_avx2(const std::uint8_t* data, std::size_t at,
                                                             std::size_t end, const HalfTables& tables,
                                                             std::uint8_t (&buckets)[BLOCK])
{
    const __m256i half = _mm256_set1_epi8(0x0F);
    __m256i low[LOOKED_UP], high[LOOKED_UP];
    for (std::size_t k = 0; k < LOOKED_UP; ++k) {
        low[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(tables.low[k]));
        high[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(tables.high[k]));
    }
    for (; at + BLOCK <= end; at += BLOCK) {
        __m256i may[BLOCK / WIDTH];
        for (std::size_t part = 0; part < BLOCK / WIDTH; ++part) {
            may[part] = _mm256_set1_epi8(-1);
            for (std::size_t k = 0; k < LOOKED_UP; ++k) {
                const auto* bytes_at = reinterpret_cast<const __m256i*>(data + at + part * WIDTH + k);
                const __m256i bytes = _mm256_loadu_si256(bytes_at);
                const __m256i by_low = _mm256_shuffle_epi8(low[k], _mm256_and_si256(bytes, half));
                const __m256i high_halves = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), half);
                const __m256i by_high = _mm256_shuffle_epi8(high[k], high_halves);
                may[part] = _mm256_and_si256(may[part], _mm256_and_si256(by_low, by_high));
            }
        }
        const __m256i any = _mm256_or_si256(may[0], may[1]);
        if (_mm256_testz_si256(any, any)) continue;
        for (std::size_t part = 0; part < BLOCK / WIDTH; ++part)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(buckets + part * WIDTH), may[part]);
        return at;
    }
    return at;
}

// The searches side by side: each block's candidates found for all of them
// at once, then given to each search whose bucket and letters they fit.
void search_side_by_side(const FileImage& image, std::span<TagSearch* const> searches, std::size_t from,
                         std::size_t to, const std::function<void(std::size_t, std::uint32_t)>& found)
{
    const auto size = static_cast<std::size_t>(image.size);
    const std::uint8_t* const data = image.data.data();
    const auto take = [&](std::size_t position, std::uint8_t buckets) {
        for (std::size_t i = 0; i < searches.size(); ++i) {
            if ((buckets >> (i % BUCKETS) & 1) == 0) continue;
            if (std::memcmp(data + position, searches[i]->tag.data(), COMPARED) != 0) continue;
            pass_tag_candidate(image, *searches[i], position, [&](std::uint32_t past) { found(i, past); });
        }
    };
    const HalfTables tables = half_tables(searches);
    // Every position of a block still has its four letters in the image.
    const std::size_t block_end = size >= COMPARED - 1 ? std::min(to, size - (COMPARED - 1)) : 0;
    std::uint8_t buckets[BLOCK];
    std::size_t at = from;
    while ((at = next_block_avx2(data, at, block_end, tables, buckets)) + BLOCK <= block_end) {
        for (std::size_t j = 0; j < BLOCK; ++j)
            if (buckets[j] != 0) take(at + j, buckets[j]);
        at += BLOCK;
    }
    for (; at < to && at + COMPARED <= size; ++at) take(at, 0xFF);
}
#endif

}  // namespace

void search_tags_stretch(const FileImage& image, std::span<TagSearch* const> searches, std::size_t from,
                         std::size_t to, const std::function<void(std::size_t, std::uint32_t)>& found,
                         SearchPath path)
{
    to = std::min(to, static_cast<std::size_t>(image.size));
    if (from >= to) return;
#if defined(__x86_64__) || defined(__i386__)
    if (path == SearchPath::avx2) {
        search_side_by_side(image, searches, from, to, found);
        return;
    }
#endif
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const auto found_by_search = [&](std::uint32_t position) { found(i, position); };
        search_tag_stretch(image, *searches[i], from, to, found_by_search, path);
    }
}

}  // namespace glymr
