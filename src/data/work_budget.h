#pragma once
// How many steps a walk over a file's bytes may take. Walks that follow
// offsets stored in the file can be sent back over the same bytes again and
// again; a budget linear in the file keeps their work linear too, whatever
// the bytes say, while leaving honest files far below it.
#include <cstdint>

namespace glymr {

struct WorkBudget {
    std::uint64_t limit = 0;
    std::uint64_t spent = 0;
    // A step was asked for when none was left: the walk stopped short.
    bool ran_out = false;

    // Takes `steps` steps; false once they would pass the limit, which is
    // then all spent.
    bool spend(std::uint64_t steps = 1)
    {
        if (limit - spent < steps) {
            spent = limit;
            ran_out = true;
            return false;
        }
        spent += steps;
        return true;
    }
};

// 2^24 steps for any file, so that small files have room to spare, and on
// top of that `steps_per_word` for each 4-byte word of the file.
inline WorkBudget linear_work_budget(std::int64_t file_size, std::uint64_t steps_per_word)
{
    constexpr std::uint64_t FLOOR = std::uint64_t{1} << 24;
    const auto words = static_cast<std::uint64_t>(file_size > 0 ? file_size / 4 : 0);
    return WorkBudget{FLOOR + steps_per_word * words};
}

}  // namespace glymr
