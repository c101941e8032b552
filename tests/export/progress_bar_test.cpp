#include "export/progress_bar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace glymr {
namespace {

using namespace std::chrono_literals;

struct ProgressCase {
    std::string name;
    bool enabled;
    std::chrono::milliseconds per_step;
    bool shown;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

// Ten steps of the given length: the bar shows only when enabled and once
// the work has gone on for more than a moment, and leaves a clean line.
TEST_P(Progress, ShowsOnlyForLongWorkOnATerminal)
{
    const ProgressCase& c = GetParam();
    std::chrono::steady_clock::time_point now{};
    std::ostringstream out;
    ProgressBar bar(out, c.enabled, [&now] { return now; });
    bar.start("FIGHTER.WC1", 10);
    for (int done = 1; done <= 10; ++done) {
        now += c.per_step;
        bar.advance(done);
    }
    const std::string shown = out.str();
    bar.finish();
    if (!c.shown) {
        EXPECT_EQ(out.str(), "");
        return;
    }
    EXPECT_NE(shown.find("\rFIGHTER.WC1 [##############################] 10/10"), std::string::npos) << shown;
    const std::string erased = out.str().substr(shown.size());
    const std::string blanks(erased.size() - 2, ' ');
    EXPECT_EQ(erased, "\r" + blanks + "\r");
}

INSTANTIATE_TEST_SUITE_P(ProgressBar, Progress,
                         ::testing::Values(ProgressCase{"slow_on_a_terminal", true, 200ms, true},
                                           ProgressCase{"quick_on_a_terminal", true, 10ms, false},
                                           ProgressCase{"slow_elsewhere", false, 200ms, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace glymr
