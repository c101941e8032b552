/*
 * Forms snapshot names and finds a free one by rewriting the three digits in place.
 */
#include "app/snapshot_name.h"

#include <filesystem>

namespace glymr {

std::string initial_snapshot_name(const std::string& base)
{
    return base + "000.BMP";
}

std::string snapshot_base_of(const std::string& name)
{
    // GLYMR000.BMP has 12 characters, so the first 5 remain.
    return name.substr(0, name.size() - NUMBER_AND_EXTENSION);
}

bool snapshot_name_taken(const std::string& name)
{
    std::error_code error;
    // Does not follow links, so a link whose target is gone still counts as taken.
    auto status = std::filesystem::symlink_status(name, error);
    // Anything we cannot even look at is treated as taken: never risk a file.
    if (error && error != std::errc::no_such_file_or_directory) return true;
    return std::filesystem::exists(status);
}

bool pick_snapshot_name(ViewState& state, const std::function<bool(const std::string&)>& taken)
{
    const std::size_t digits = snapshot_base_of(state.snapshot_name).size();
    for (int tries = 0; tries < SNAPSHOT_NUMBERS; ++tries) {
        const std::int32_t number = state.snapshot_counter;
        // Only the last three digits of the counter show: 1042 gives 042, so numbering wraps past
        // 999.
        state.snapshot_name[digits] = static_cast<char>('0' + number / 100 % 10);
        state.snapshot_name[digits + 1] = static_cast<char>('0' + number / 10 % 10);
        state.snapshot_name[digits + 2] = static_cast<char>('0' + number % 10);
        ++state.snapshot_counter;
        if (!taken(state.snapshot_name)) return true;
    }
    return false;
}

}  // namespace glymr
