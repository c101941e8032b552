// The tag search of the chunk walk. Its matches are those of a byte-by-byte
// scan: a byte that breaks a partial match starts the search over without
// being compared with the first letter, and the byte after a match is passed
// over. Blocks of bytes are searched for the tag's first four letters side
// by side; only where they stand is the byte-by-byte scan worked out, from
// the nearest byte before at which it must be at the start of the tag again.
#include "data/tag_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glymr {

namespace {

// Bytes compared at once: the baseline's 16, or 32 where the processor has
// the wider registers; the block search is built for both.
template <std::size_t WIDTH>
struct LaneTypes {
    typedef std::uint8_t Lanes __attribute__((vector_size(WIDTH)));
    // What comparing two sets of lanes gives: each byte all ones or zero.
    typedef std::int8_t Mask __attribute__((vector_size(WIDTH)));
};
template <std::size_t WIDTH>
using Lanes = typename LaneTypes<WIDTH>::Lanes;
template <std::size_t WIDTH>
using LaneMask = typename LaneTypes<WIDTH>::Mask;
constexpr std::size_t BLOCK = 128;
constexpr std::size_t WORD_BYTES = 64;  // bytes whose bits make one word
// The letters compared in the blocks. Two often stand together by chance in
// dithered art ("CB" in a planet's edge); four hardly ever do.
constexpr std::size_t LETTERS = 4;

// Whether each of the lanes of bytes at `bytes` holds `letter`.
template <std::size_t WIDTH>
[[gnu::always_inline]] inline void compare_lanes(LaneMask<WIDTH>& equal, const std::uint8_t* bytes,
                                                 const Lanes<WIDTH>& letter)
{
    static_assert(sizeof(Lanes<WIDTH>) == WIDTH && sizeof(LaneMask<WIDTH>) == WIDTH);
    Lanes<WIDTH> lanes;
    std::memcpy(&lanes, bytes, WIDTH);
    equal = lanes == letter;
}

// The top bit of each byte of a comparison's result, byte i giving bit i.
template <std::size_t WIDTH>
[[gnu::always_inline]] inline std::uint64_t lane_bits(const LaneMask<WIDTH>& mask)
{
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    __m128i parts[WIDTH / 16];
    std::memcpy(parts, &mask, WIDTH);
    for (std::size_t p = 0; p < WIDTH / 16; ++p)
        bits |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(parts[p]))} << (16 * p);
#else
    std::uint64_t words[WIDTH / 8];
    std::memcpy(words, &mask, WIDTH);
    for (std::size_t w = 0; w < WIDTH / 8; ++w) {
        std::uint64_t word = words[w];
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        // Gathers the eight top bits into the top byte, the first byte's lowest.
        bits |= ((word & 0x8080808080808080u) * 0x0002040810204081u) >> 56 << (8 * w);
    }
#endif
    return bits;
}

// The bytes searched, the tag, the stretch [from, to) in which matches
// begin, and where each match is reported.
struct TagText {
    const std::uint8_t* data;
    std::size_t size;
    std::string_view tag;
    std::size_t from;
    std::size_t to;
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

// The scan is at the start of the tag at `q` and no match begins between
// there and `candidate`, where the tag's first letters stand. Carries the
// scan on until it has passed the candidate, reporting the match if one
// begins there, and gives where it is then at the start of the tag again.
// A match in progress began at a first letter at most the tag's length
// back, so where no first letter stands in that many bytes before, the scan
// is at the start of the tag: the scan is carried on from the nearest such
// byte, not from `q`.
std::size_t pass_candidate(const TagText& text, std::size_t q, std::size_t candidate)
{
    const auto first = static_cast<std::uint8_t>(text.tag[0]);
    const std::size_t reach = text.tag.size();
    std::size_t start = candidate;
    for (bool moved = true; moved && start > q;) {
        const std::size_t low = std::max(q, start >= reach ? start - reach : 0);
        moved = false;
        for (std::size_t y = start; y > low;) {
            if (text.data[--y] == first) {
                start = y;
                moved = true;
                break;
            }
        }
    }
    std::size_t at = start;
    while (at <= candidate) at = text.data[at] == first ? match_from(text, at) : at + 1;
    return at;
}

// The places in the block at `bytes` where the tag's first four letters
// stand, byte i of each half of the block giving bit i of its word. Most
// blocks go no further than two letters; gives whether any stand.
template <std::size_t WIDTH>
[[gnu::always_inline]] inline bool candidates_in_block(const std::uint8_t* bytes,
                                                       const Lanes<WIDTH> (&letters)[LETTERS],
                                                       std::uint64_t (&bits)[BLOCK / WORD_BYTES])
{
    constexpr std::size_t SETS = BLOCK / WIDTH;
    LaneMask<WIDTH> found[SETS];
    LaneMask<WIDTH> any{};
    for (std::size_t l = 0; l < SETS; ++l) {
        LaneMask<WIDTH> second;
        compare_lanes<WIDTH>(found[l], bytes + l * WIDTH, letters[0]);
        compare_lanes<WIDTH>(second, bytes + l * WIDTH + 1, letters[1]);
        found[l] &= second;
        any |= found[l];
    }
    if (lane_bits<WIDTH>(any) == 0) return false;
    for (std::uint64_t& word : bits) word = 0;
    for (std::size_t l = 0; l < SETS; ++l) {
        for (std::size_t k = 2; k < LETTERS; ++k) {
            LaneMask<WIDTH> next;
            compare_lanes<WIDTH>(next, bytes + l * WIDTH + k, letters[k]);
            found[l] &= next;
        }
        bits[l * WIDTH / WORD_BYTES] |= lane_bits<WIDTH>(found[l]) << (l * WIDTH % WORD_BYTES);
    }
    return true;
}

// The stretch block by block, each candidate taken in file order; the last
// bytes of the file, too few for a block, one at a time.
template <std::size_t WIDTH>
[[gnu::always_inline]] inline std::size_t search_stretch(const TagText& text, std::size_t q)
{
    Lanes<WIDTH> letters[LETTERS];
    for (std::size_t k = 0; k < LETTERS; ++k) std::memset(&letters[k], text.tag[k], WIDTH);
    const auto take = [&](std::size_t candidate) {
        if (candidate >= q) q = pass_candidate(text, q, candidate);
    };
    std::size_t at = text.from;
    for (; at + BLOCK <= text.to && at + BLOCK + LETTERS - 1 <= text.size; at += BLOCK) {
        std::uint64_t words[BLOCK / WORD_BYTES];
        if (!candidates_in_block<WIDTH>(text.data + at, letters, words)) continue;
        for (std::size_t w = 0; w < BLOCK / WORD_BYTES; ++w)
            for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
                take(at + w * WORD_BYTES + static_cast<std::size_t>(std::countr_zero(bits)));
    }
    for (; at < text.to && at + LETTERS <= text.size; ++at)
        if (std::memcmp(text.data + at, text.tag.data(), LETTERS) == 0) take(at);
    return q;
}

std::size_t search_stretch_16(const TagText& text, std::size_t q) { return search_stretch<16>(text, q); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) std::size_t search_stretch_32(const TagText& text, std::size_t q)
{
    return search_stretch<32>(text, q);
}

#endif

std::size_t search_stretch_on(const TagText& text, std::size_t q, [[maybe_unused]] SearchPath path)
{
#if defined(__x86_64__) || defined(__i386__)
    if (path == SearchPath::avx2) return search_stretch_32(text, q);
#endif
    return search_stretch_16(text, q);
}

}  // namespace

void search_tag_stretch(const FileImage& image, TagSearch& search, std::size_t from, std::size_t to,
                        const std::function<void(std::uint32_t)>& found, SearchPath path)
{
    const auto size = static_cast<std::size_t>(image.size);
    const TagText text{image.data.data(), size, search.tag, from, std::min(to, size), found};
    if (text.from < text.to) search.next = search_stretch_on(text, search.next, path);
}

void pass_tag_candidate(const FileImage& image, TagSearch& search, std::size_t candidate,
                        const std::function<void(std::uint32_t)>& found)
{
    if (candidate < search.next) return;
    const auto size = static_cast<std::size_t>(image.size);
    const TagText text{image.data.data(), size, search.tag, candidate, candidate + 1, found};
    search.next = pass_candidate(text, search.next, candidate);
}

void find_tag_occurrences(const FileImage& image, std::string_view tag,
                          const std::function<void(std::uint32_t)>& found, SearchPath path)
{
    TagSearch search{tag};
    search_tag_stretch(image, search, 0, static_cast<std::size_t>(image.size), found, path);
}

}  // namespace glymr
