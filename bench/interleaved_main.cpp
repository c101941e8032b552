// The main of the Google Benchmark programs. Run as usual, a program runs
// its benchmarks as Google Benchmark does. Given groups, it measures the
// benchmarks of each group in turn, round after round, and within a round
// in short slices, each member one slice after the other, again and again:
// a figure and the limit it is held to are then measured within some tens
// of milliseconds of each other all through the round, so that a burst of load
// on a busy machine, or another process taking the core for a while, meets
// both sides of their ratio rather than one side's slices only.
//
//   PROGRAM --group=FIGURE,LIMIT[,OTHER...] [--group=...] --rounds=N [--slices=K] [Google Benchmark flags]
//
// A slice is one run of the benchmark as Google Benchmark makes it, as long
// as --benchmark_min_time asks (or one iteration, where that takes longer).
// Prints "measured ROUND NAME SECONDS" for every benchmark of every group in
// every round: the time of one iteration over all the round's K slices (the
// time they took together over the iterations they made), CPU time of the
// benchmark's thread, or wall-clock time for a benchmark that asks for it
// (its name ends in "/real_time"). A benchmark that fails or is not found
// prints "failed NAME: WHY" and is measured no further; the others of its
// group go on. The order within a group turns by one place every slice and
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
    int slices = 1;
};

// What the slices of one benchmark measured in a round.
struct Total {
    double seconds = 0;
    double iterations = 0;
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
        else if (argument.starts_with("--slices="))
            options.slices = std::max(1, std::atoi(argv[i] + 9));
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

// Runs one slice of the benchmark and adds what it took to `total`, or
// gives why it could not.
bool measure(const std::string& name, OneRun& reporter, Total& total, std::string& why)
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
    total.seconds += real_time ? run.real_accumulated_time : run.cpu_accumulated_time;
    total.iterations += static_cast<double>(run.iterations);
    return true;
}

// One round of a group: every member's slices in turn, then every member's
// time of one iteration.
void measure_round(const std::vector<std::string>& group, int round, int slices, std::vector<bool>& failed,
                   OneRun& reporter)
{
    std::vector<Total> totals(group.size());
    for (int slice = 0; slice < slices; ++slice) {
        for (std::size_t k = 0; k < group.size(); ++k) {
            const std::size_t member = (k + static_cast<std::size_t>(round + slice)) % group.size();
            if (failed[member]) continue;
            std::string why;
            if (!measure(group[member], reporter, totals[member], why)) {
                std::printf("failed %s: %s\n", group[member].c_str(), why.c_str());
                std::fflush(stdout);
                failed[member] = true;
            }
        }
    }
    for (std::size_t member = 0; member < group.size(); ++member) {
        if (failed[member]) continue;
        std::printf("measured %d %s %.9g\n", round, group[member].c_str(),
                    totals[member].seconds / totals[member].iterations);
    }
    std::fflush(stdout);
}

int run_groups(const Options& options)
{
    OneRun reporter;
    std::vector<std::vector<bool>> failed;
    for (const auto& group : options.groups) failed.emplace_back(group.size(), false);
    for (int round = 0; round < options.rounds; ++round)
        for (std::size_t g = 0; g < options.groups.size(); ++g)
            measure_round(options.groups[g], round, options.slices, failed[g], reporter);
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
