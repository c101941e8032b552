// The main of the Google Benchmark programs. Run as usual, a program runs
// its benchmarks as Google Benchmark does. Given groups, it measures the
// benchmarks of each group one after the other, round after round: a figure
// and the limit it is held to are then measured within a second or so of
// each other every time, so that a burst of load on a busy machine meets
// both sides of their ratio, not the repetitions of one side only.
//
//   PROGRAM --group=FIGURE,LIMIT[,OTHER...] [--group=...] --rounds=N [Google Benchmark flags]
//
// Prints "measured ROUND NAME SECONDS" for every benchmark of every group in
// every round, the time of one iteration: CPU time, or wall-clock time for a
// benchmark that asks for it (its name ends in "/real_time"). A benchmark
// that fails or is not found prints "failed NAME: WHY" and its group is
// measured no further. The order within a group turns round by one place
// every round, so that no benchmark always runs first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
    std::vector<std::vector<std::string>> groups;
    int rounds = 0;
};

std::vector<std::string> split_names(std::string_view list)
{
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) names.emplace_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// Takes this program's own flags out of argv, leaving Google Benchmark's.
Options take_options(int& argc, char** argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--group="))
            options.groups.push_back(split_names(argument.substr(8)));
        else if (argument.starts_with("--rounds="))
            options.rounds = std::atoi(argv[i] + 9);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

// Keeps the one run a benchmark makes when its repetitions are 1.
class OneRun final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override { runs_.insert(runs_.end(), runs.begin(), runs.end()); }
    std::vector<Run> take() { return std::move(runs_); }

private:
    std::vector<Run> runs_;
};

// The benchmark's name as a filter matching it alone: every character that
// means something in a regular expression is escaped.
std::string exactly(const std::string& name)
{
    std::string filter = "^";
    for (char c : name) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) filter += '\\';
        filter += c;
    }
    return filter + "$";
}

// The time of one iteration in seconds, or why there is none.
bool measure(const std::string& name, OneRun& reporter, double& seconds, std::string& why)
{
    benchmark::RunSpecifiedBenchmarks(&reporter, exactly(name));
    const std::vector<benchmark::BenchmarkReporter::Run> runs = reporter.take();
    if (runs.size() != 1) {
        why = runs.empty() ? "no such benchmark" : "more than one run";
        return false;
    }
    const benchmark::BenchmarkReporter::Run& run = runs.front();
    if (run.error_occurred) {
        why = run.error_message;
        return false;
    }
    const bool real_time = name.ends_with("/real_time");
    const double per_unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
    seconds = (real_time ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) / per_unit;
    return true;
}

int run_groups(const Options& options)
{
    OneRun reporter;
    std::vector<bool> failed(options.groups.size(), false);
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t g = 0; g < options.groups.size(); ++g) {
            const std::vector<std::string>& group = options.groups[g];
            for (std::size_t k = 0; k < group.size() && !failed[g]; ++k) {
                const std::string& name = group[(k + static_cast<std::size_t>(round)) % group.size()];
                double seconds = 0;
                std::string why;
                if (measure(name, reporter, seconds, why)) {
                    std::printf("measured %d %s %.9g\n", round, name.c_str(), seconds);
                } else {
                    std::printf("failed %s: %s\n", name.c_str(), why.c_str());
                    failed[g] = true;
                }
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = take_options(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    int status = 0;
    if (options.groups.empty())
        benchmark::RunSpecifiedBenchmarks();
    else
        status = run_groups(options);
    benchmark::Shutdown();
    return status;
}
