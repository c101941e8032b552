#pragma once
// A count and what it counts, as the programs' lines say it: "1 picture",
// "3 files".
#include <cstddef>
#include <string>
#include <string_view>

namespace glymr {

// `thing` takes an "s" unless there is exactly one.
inline std::string count_of(std::size_t count, std::string_view thing)
{
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

}  // namespace glymr
