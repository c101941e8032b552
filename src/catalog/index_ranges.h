#pragma once
// Directory entries as a command line lists them: "0-7,12", each range
// running either way ("7-0" backwards), in the order given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glymr {

struct IndexRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// Empty when `text` is such a list, stored in `ranges`; otherwise what is wrong.
std::string parse_index_ranges(std::string_view text, std::vector<IndexRange>& ranges);

// Whether `text` is made of what a list is made of and begins with a digit:
// an argument that an option whose list may be left out takes as its list.
bool looks_like_index_ranges(std::string_view text);

// The entries of `ranges` one by one, in order, when each is below `count`
// and none is listed twice; otherwise empty `indices` and what is wrong.
// The work grows with `count` and the number of ranges, never with how far
// they reach.
std::string expand_index_ranges(const std::vector<IndexRange>& ranges, std::int32_t count,
                                std::vector<std::int32_t>& indices);

}  // namespace glymr
