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

class TagSearch {
public:
    TagSearch(const FileImage& image, std::string_view tag, const std::function<void(std::uint32_t)>& found)
        : data_(image.data.data()), size_(static_cast<std::size_t>(image.size)), tag_(tag), found_(found),
          first_(static_cast<std::uint8_t>(tag[0]))
    {
    }

    // A first letter inside the tag could carry a match on: only the bytes
    // other than the first letter can be passed unseen.
    void by_first_letters()
    {
        while (q_ < size_) {
            const void* next = std::memchr(data_ + q_, first_, size_ - q_);
            if (next == nullptr) return;
            match_from(static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - data_));
        }
    }

    // The first two letters at `pair`, in file order: the scan begins a
    // match there, or takes the first letter as the byte that breaks one.
    void consider_pair(std::size_t pair)
    {
        if (pair < q_) return;
        std::size_t run = 0;
        while (pair - run > q_ && data_[pair - run - 1] == first_) ++run;
        if (run % 2 == 0)
            match_from(pair);
        else
            q_ = pair + 1;
    }

private:
    // The scan compares the first letter at `start`, at the start of the tag.
    void match_from(std::size_t start)
    {
        std::size_t q = start + 1;
        std::size_t matched = 1;
        while (matched < tag_.size() && q < size_ && data_[q] == static_cast<std::uint8_t>(tag_[matched])) {
            ++q;
            ++matched;
        }
        if (matched == tag_.size()) found_(static_cast<std::uint32_t>(q));
        // Passed over unread: after a tag, the first byte of its chunk's
        // length; after a broken match, the byte that broke it, which is not
        // compared with the first letter again.
        q_ = q + 1;
    }

    friend void search_pairs(TagSearch& search);

    const std::uint8_t* data_;
    std::size_t size_;
    std::string_view tag_;
    const std::function<void(std::uint32_t)>& found_;
    std::uint8_t first_;
    std::size_t q_ = 0;  // the next byte the scan compares, at the start of the tag
};

// Every chunk tag's first letter is its only one: a match needs the first
// two letters together, and a first letter on its own only starts a partial
// match that the next byte breaks and takes with it. So the blocks are
// searched for pairs of the first two letters, and of a run of first letters
// just before a pair every second one is taken so, the pair's own first
// letter with them when the run is odd. Most blocks hold no first letter or
// no pair, and for them no bits are gathered.
__attribute__((target_clones("avx2", "default"))) void search_pairs(TagSearch& search)
{
    const std::uint8_t* const data = search.data_;
    const std::size_t size = search.size_;
    const std::uint8_t first = search.first_;
    const auto second = static_cast<std::uint8_t>(search.tag_[1]);
    Lanes firsts, seconds;
    std::memset(&firsts, first, LANES);
    std::memset(&seconds, second, LANES);
    // The pairs in the block at `start`, whose first letters are known.
    const auto search_block = [&](std::size_t start, const LaneMask& near_firsts, const LaneMask& far_firsts) {
        Lanes near_next, far_next;
        std::memcpy(&near_next, data + start + 1, LANES);
        std::memcpy(&far_next, data + start + LANES + 1, LANES);
        const LaneMask near = near_firsts & (near_next == seconds);
        const LaneMask far = far_firsts & (far_next == seconds);
        if (!any_lane(near | far)) return;
        for (std::uint64_t bits = lane_bits(near) | std::uint64_t{lane_bits(far)} << LANES; bits != 0; bits &= bits - 1)
            search.consider_pair(start + static_cast<std::size_t>(std::countr_zero(bits)));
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
        if (data[at] == first && data[at + 1] == second) search.consider_pair(at);
}

}  // namespace

void find_tag_occurrences(const FileImage& image, std::string_view tag,
                          const std::function<void(std::uint32_t)>& found)
{
    TagSearch search(image, tag, found);
    if (tag.find(tag[0], 1) == std::string_view::npos)
        search_pairs(search);
    else
        search.by_first_letters();
}

}  // namespace glymr
