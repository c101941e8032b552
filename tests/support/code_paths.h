#pragma once
// Code that chooses at run time between paths by what the processor can do
// is held to the same results on every path this processor runs. The paths
// it cannot run are named in the test's output, and recorded as a property
// of the test, so that a pass here is not read as a pass of those paths.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace glymr::testing {

// The last of `paths`, which come narrowest first, that the processor runs:
// the one the programs ought to choose.
template <typename Paths>
auto widest_path_the_processor_runs(const Paths& paths)
{
    auto widest = paths.front();
    for (const auto path : paths)
        if (processor_runs(path)) widest = path;
    return widest;
}

// Calls `check(path)` for each of `paths` (such as SEARCH_PATHS) that
// processor_runs, every failure naming its path.
template <typename Paths, typename Check>
void on_every_path_the_processor_runs(const Paths& paths, const Check& check)
{
    std::string ran;
    std::string not_run;
    for (const auto path : paths) {
        const bool runs = processor_runs(path);
        std::string& list = runs ? ran : not_run;
        if (!list.empty()) list += ' ';
        list += path_name(path);
        if (!runs) continue;
        SCOPED_TRACE(std::string("on the ").append(path_name(path)).append(" path"));
        check(path);
    }
    ::testing::Test::RecordProperty("paths_run", ran);
    ::testing::Test::RecordProperty("paths_not_run", not_run);
    std::cout << "[    PATHS ] run: " << ran;
    if (!not_run.empty()) std::cout << "; not run, this processor lacks them: " << not_run;
    std::cout << std::endl;
}

}  // namespace glymr::testing
