// The tag search of the chunk walk. Its matches are those of a byte-by-byte
// scan: a byte that breaks a partial match starts the search over without
// being compared with the first letter, and the byte after a match is passed
// over. Where a match can begin is looked for in blocks of bytes rather
// than byte by byte.
#include <bit>
#include <cstring>
#include <utility>

#include "data/directory.h"

namespace glymr {

namespace {

// Bytes compared at once, and the bytes whose candidates make one word of
// bits. Where the processor has wider registers than the baseline, a second
// build of the search uses them.
using Lanes = std::uint8_t __attribute__((vector_size(32)));
constexpr std::size_t LANES = sizeof(Lanes);
constexpr std::size_t BLOCK = 64;
// What comparing two sets of lanes gives: each byte all ones or zero.
using LaneMask = decltype(std::declval<Lanes>() == std::declval<Lanes>());

// The top bit of each byte of a comparison's result, byte i giving bit i.
std::uint32_t lane_bits(const LaneMask& mask)
{
    static_assert(sizeof(LaneMask) == LANES);
    std::uint64_t words[LANES / 8];
    std::memcpy(words, &mask, LANES);
    std::uint32_t bits = 0;
    for (std::size_t w = 0; w < LANES / 8; ++w) {
        std::uint64_t word = words[w];
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        // Gathers the eight top bits into the top byte, the first byte's lowest.
        bits |= static_cast<std::uint32_t>(((word & 0x8080808080808080u) * 0x0002040810204081u) >> 56) << (8 * w);
    }
    return bits;
}

bool any_lane(const LaneMask& mask)
{
    std::uint64_t words[LANES / 8];
    std::memcpy(words, &mask, LANES);
    std::uint64_t all = 0;
    for (std::uint64_t word : words) all |= word;
    return all != 0;
}

// The bytes searched, the tag, and where each match is reported.
struct TagText {
    const std::uint8_t* data;
    std::size_t size;
    std::string_view tag;
    const std::function<void(std::uint32_t)>& found;
};

// The scan compares the first letter at `start`, at the start of the tag;
// gives the next byte it compares at the start of the tag again.
std::size_t match_from(const TagText& text, std::size_t start)
{
    std::size_t q = start + 1;
    std::size_t matched = 1;
    while (matched < text.tag.size() && q < text.size &&
           text.data[q] == static_cast<std::uint8_t>(text.tag[matched])) {
        ++q;
        ++matched;
    }
    if (matched == text.tag.size()) text.found(static_cast<std::uint32_t>(q));
    // Passed over unread: after a tag, the first byte of its chunk's
    // length; after a broken match, the byte that broke it, which is not
    // compared with the first letter again.
    return q + 1;
}

// A first letter inside the tag could carry a match on: only the bytes other
// than the first letter can be passed unseen.
void search_first_letters(const TagText& text)
{
    const auto first = static_cast<std::uint8_t>(text.tag[0]);
    for (std::size_t q = 0; q < text.size;) {
        const void* next = std::memchr(text.data + q, first, text.size - q);
        if (next == nullptr) return;
        q = match_from(text, static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - text.data));
    }
}

// Every chunk tag's first letter is its only one: a match needs the first
// two letters together, and a first letter on its own only starts a partial
// match that the next byte breaks and takes with it. So the blocks are
// searched for pairs of the first two letters, and of a run of first letters
// just before a pair every second one is taken so, the pair's own first
// letter with them when the run is odd. Most blocks hold no first letter or
// no pair, and for them no bits are gathered.
__attribute__((target_clones("avx2", "default"))) void search_pairs(const TagText& text)
{
    const std::uint8_t* const data = text.data;
    const std::size_t size = text.size;
    const auto first = static_cast<std::uint8_t>(text.tag[0]);
    const auto second = static_cast<std::uint8_t>(text.tag[1]);
    std::size_t q = 0;  // the next byte the scan compares, at the start of the tag
    // The first two letters at `pair`, in file order: the scan begins a
    // match there, or takes the first letter as the byte that breaks one.
    const auto consider_pair = [&](std::size_t pair) {
        std::size_t run = 0;
        while (pair - run > q && data[pair - run - 1] == first) ++run;
        q = run % 2 == 0 ? match_from(text, pair) : pair + 1;
    };
    Lanes firsts, seconds;
    std::memset(&firsts, first, LANES);
    std::memset(&seconds, second, LANES);
    // The pairs in the block at `start`, whose first letters are known.
    const auto search_block = [&](std::size_t start, const LaneMask& near_firsts,
                                  const LaneMask& far_firsts) __attribute__((always_inline)) {
        Lanes near_next, far_next;
        std::memcpy(&near_next, data + start + 1, LANES);
        std::memcpy(&far_next, data + start + LANES + 1, LANES);
        const LaneMask near = near_firsts & (near_next == seconds);
        const LaneMask far = far_firsts & (far_next == seconds);
        if (!any_lane(near | far)) return;
        std::uint64_t bits = lane_bits(near) | std::uint64_t{lane_bits(far)} << LANES;
        // Pairs the scan has passed already need no look.
        const auto unpassed = [&]() -> std::uint64_t {
            if (q <= start) return bits;
            return q - start >= BLOCK ? 0 : bits & ~std::uint64_t{0} << (q - start);
        };
        for (bits = unpassed(); bits != 0; bits = unpassed())
            consider_pair(start + static_cast<std::size_t>(std::countr_zero(bits)));
    };
    std::size_t at = 0;
    // Two blocks a step, passed over together when neither holds a first
    // letter: enough reads under way at once to keep up with the memory.
    for (; at + 2 * BLOCK < size; at += 2 * BLOCK) {
        Lanes bytes0, bytes1, bytes2, bytes3;
        std::memcpy(&bytes0, data + at, LANES);
        std::memcpy(&bytes1, data + at + LANES, LANES);
        std::memcpy(&bytes2, data + at + 2 * LANES, LANES);
        std::memcpy(&bytes3, data + at + 3 * LANES, LANES);
        const LaneMask firsts0 = bytes0 == firsts, firsts1 = bytes1 == firsts;
        const LaneMask firsts2 = bytes2 == firsts, firsts3 = bytes3 == firsts;
        if (!any_lane(firsts0 | firsts1 | firsts2 | firsts3)) continue;
        search_block(at, firsts0, firsts1);
        search_block(at + BLOCK, firsts2, firsts3);
    }
    for (; at + 1 < size; ++at)
        if (at >= q && data[at] == first && data[at + 1] == second) consider_pair(at);
}

}  // namespace

void find_tag_occurrences(const FileImage& image, std::string_view tag,
                          const std::function<void(std::uint32_t)>& found)
{
    const TagText text{image.data.data(), static_cast<std::size_t>(image.size), tag, found};
    if (tag.find(tag[0], 1) == std::string_view::npos)
        search_pairs(text);
    else
        search_first_letters(text);
}

}  // namespace glymr
