/*
 * Turns a written list of directory entries into ranges, and the ranges into single entries.
 * Parsing checks only the form; that the entries exist and differ is checked on expansion, which
 * is given the directory's size. Both steps clear their output first, leave it empty on failure
 * and return an empty string for success.
 */
#include "catalog/index_ranges.h"

#include <algorithm>
#include <charconv>

namespace glymr {

namespace {

bool read_index(std::string_view text, std::int32_t& value)
{
    // from_chars would take a leading minus, so a digit must come first. A number too large for 32
    // bits sets `error`, and leftover text as in "7x" leaves `end` short; both are refused.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string parse_index_ranges(std::string_view text, std::vector<IndexRange>& ranges)
{
    ranges.clear();
    const auto wrong = [&](std::string_view part) {
        ranges.clear();
        std::string problem = "'";
        problem.append(part).append("' in '").append(text);
        return problem.append("' is neither a directory index nor a range of them such as 0-7");
    };
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        // Without a dash the first substr takes the whole part. "7-" fails on its empty second
        // half, "1-2-3" on "2-3".
        const std::size_t dash = part.find('-');
        IndexRange range;
        if (!read_index(part.substr(0, dash), range.first)) return wrong(part);
        range.last = range.first;
        if (dash != std::string_view::npos && !read_index(part.substr(dash + 1), range.last)) return wrong(part);
        ranges.push_back(range);
        if (comma == std::string_view::npos) return "";
        // After a trailing comma `start` equals the text's size, so the next part is empty and
        // refused.
        start = comma + 1;
    }
}

bool looks_like_index_ranges(std::string_view text)
{
    // Looser than the parser: "1--2" passes here, though parse_index_ranges refuses it.
    return !text.empty() && text.front() >= '0' && text.front() <= '9' &&
           text.find_first_not_of("0123456789,-") == std::string_view::npos;
}

std::string expand_index_ranges(const std::vector<IndexRange>& ranges, std::int32_t count,
                                std::vector<std::int32_t>& indices)
{
    indices.clear();
    std::vector<bool> listed(static_cast<std::size_t>(std::max(count, 0)), false);
    for (const IndexRange& range : ranges) {
        // Checking the larger end before the walk keeps `listed` from being indexed past its size;
        // the smaller end relies on parsed ranges, which are never negative.
        const std::int32_t past = std::max(range.first, range.last);
        if (past >= count) {
            indices.clear();
            return "directory entry " + std::to_string(past) + " is listed, but the directory has " +
                   std::to_string(count) + (count == 1 ? " entry" : " entries");
        }
        const std::int32_t step = range.first <= range.last ? 1 : -1;
        // The end test follows the push, so "5-5" gives one entry and "7-5" gives 7, 6, 5.
        for (std::int32_t index = range.first;; index += step) {
            if (listed[static_cast<std::size_t>(index)]) {
                indices.clear();
                return "directory entry " + std::to_string(index) + " is listed twice";
            }
            listed[static_cast<std::size_t>(index)] = true;
            indices.push_back(index);
            if (index == range.last) break;
        }
    }
    return "";
}

}  // namespace glymr
