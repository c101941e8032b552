#pragma once
// A count and what it counts, as the programs' lines say it: "1 picture",
// "3 files"; and a point as they say it: "(12, -3)".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glymr {

// `thing` takes an "s" unless there is exactly one.
inline std::string count_of(std::size_t count, std::string_view thing)
{
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

inline std::string point_text(std::int64_t x, std::int64_t y)
{
    std::string text = "(";
    text += std::to_string(x) + ", " + std::to_string(y) + ")";
    return text;
}

}  // namespace glymr
