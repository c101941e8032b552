#include "export/export_run.h"

#include <mutex>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "system/command_line.h"
#include "system/count_words.h"
#include "palette/palette_file.h"
#include "export/export_file.h"
#include "export/export_tree.h"
#include "export/ordered_jobs.h"
#include "export/output_file.h"

namespace glymr {

namespace {

// Two files of one run must not write into the same folder: the second
// would overwrite the first's manifests, or fail on them.
bool folder_taken(std::set<std::filesystem::path>& folders, const std::filesystem::path& folder)
{
    std::error_code ignored;
    const std::filesystem::path key = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), ignored);
    return !folders.insert(key.empty() ? folder.lexically_normal() : key).second;
}

// The status, or a failure when standard output lost some of what was said there.
int checked_output(std::ostream& out, const Console& errors, int status)
{
    if (output_reached(out, errors, EXPORT_PROGRAM)) return status;
    return status == EXPORT_ALL_WRITTEN ? EXPORT_SOME_FAILED : status;
}

// One file of the run, in the order the run tells them.
struct ExportJob {
    std::string file;
    std::filesystem::path folder;
    std::string refusal;  // said instead of exporting the file
};

// The files the operands name, each with its folder; a folder named
// without --recursive is refused, with it walked.
struct ExportPlan {
    std::vector<ExportJob> jobs;
    std::size_t passed_over = 0;  // entries of walked folders that are no regular file
    bool trouble = false;         // a folder could not be walked to its end
};

ExportPlan plan_jobs(const ExportOptions& options, const Console& errors)
{
    ExportPlan plan;
    std::set<std::filesystem::path> folders;
    const auto add = [&](const std::string& file, const std::filesystem::path& folder) {
        ExportJob job{file, folder, ""};
        if (folder_taken(folders, folder))
            job.refusal =
                file + ": its pictures would go to " + folder.string() + " with those of an earlier file; not exported";
        plan.jobs.push_back(std::move(job));
    };
    for (const std::string& operand : options.files) {
        std::error_code ignored;
        if (!std::filesystem::is_directory(operand, ignored)) {
            add(operand, output_folder(operand, options));
        } else if (!options.recursive) {
            plan.jobs.push_back(
                {operand, {}, operand + ": a folder, not a data file (--recursive exports every file under it)"});
        } else {
            const TreeFiles tree = files_under(operand);
            if (!tree.problem.empty()) {
                say_error(errors, tree.problem);
                plan.trouble = true;
            }
            plan.passed_over += tree.passed_over;
            for (const std::filesystem::path& file : tree.files)
                add(file.string(), tree_output_folder(operand, file, options.out));
        }
    }
    return plan;
}

// What a run of several files tells after them all.
struct RunTally {
    std::size_t exported = 0;
    std::size_t pictures = 0;
    std::size_t without_sprites = 0;
    std::size_t failed = 0;
};

void count_file(const FileExported& result, RunTally& tally)
{
    if (result.without_sprites)
        ++tally.without_sprites;
    else if (result.status != 0)
        ++tally.failed;
    else
        ++tally.exported;
    tally.pictures += result.pictures;
}

// "12 files exported, 340 pictures; 5 files without sprites, 2 entries passed over (...); 1 file failed"
std::string run_summary(const RunTally& tally, std::size_t passed_over)
{
    std::string line = count_of(tally.exported, "file") + " exported, " + count_of(tally.pictures, "picture");
    if (tally.without_sprites > 0) line += "; " + count_of(tally.without_sprites, "file") + " without sprites";
    if (passed_over > 0)
        line += std::string(tally.without_sprites > 0 ? ", " : "; ") + std::to_string(passed_over) +
                (passed_over == 1 ? " entry" : " entries") + " passed over (links, FIFOs, devices)";
    if (tally.failed > 0) line += "; " + count_of(tally.failed, "file") + " failed";
    return line + "\n";
}

// The number of files exported at once: -j, or one per core.
std::size_t thread_count(const ExportOptions& options)
{
    if (options.jobs > 0) return static_cast<std::size_t>(options.jobs);
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MAX_JOBS);
}

// What one file said while it was exported beside others, told once it is done.
struct HeldText {
    std::ostringstream out;
    std::ostringstream errors;  // its errors and warnings, in the order said
    FileExported result;
};

}  // namespace

int run_export(const std::vector<std::string>& args, const ExportStreams& streams, FileSystem& fs)
{
    const Console errors{streams.errors};
    ExportOptions options;
    std::string problem = parse_export_args(args, options);
    PaletteChoice palette;
    if (problem.empty() && !options.help && !options.version && !options.palette.empty())
        problem = choose_palette(options.palette, fs, palette);
    if (!problem.empty()) {
        say_usage_error(errors, EXPORT_PROGRAM, problem);
        return EXPORT_BAD_COMMAND_LINE;
    }
    if (options.help || options.version) {
        Console{streams.out}.say(options.help ? usage_text(EXPORT_COMMAND_LINE) : version_line(EXPORT_PROGRAM));
        return checked_output(streams.out, errors, EXPORT_ALL_WRITTEN);
    }

    std::ostringstream unsaid;
    const Console out{options.quiet ? static_cast<std::ostream&>(unsaid) : streams.out};
    const PaletteChoice* chosen = options.palette.empty() ? nullptr : &palette;
    const ExportPlan plan = plan_jobs(options, errors);
    const std::vector<ExportJob>& jobs = plan.jobs;
    const std::size_t threads = std::min(thread_count(options), jobs.size());
    RunTally tally;

    const Console warnings{options.quiet ? static_cast<std::ostream&>(unsaid) : streams.errors};
    ProgressBar progress(streams.errors, streams.errors_on_terminal && !options.quiet, streams.now);
    const ExportWorld world{out, errors, warnings, fs, progress, chosen, streams.stop};
    const auto refused = [&](const ExportJob& job) {
        if (job.refusal.empty()) return false;
        say_error(errors, job.refusal);
        ++tally.failed;
        return true;
    };
    if (threads <= 1) {
        // Every line as soon as it is said, and the progress bar.
        for (const ExportJob& job : jobs) {
            if (stop_asked(world)) break;
            if (!refused(job)) count_file(export_file(job.file, job.folder, options, world), tally);
        }
    } else {
        // Each file's lines held and told together, in the files' order.
        std::vector<HeldText> held(jobs.size());
        // A file that runs out of memory beside others is tried again
        // alone, as a run of one thread would have tried it.
        std::shared_mutex alone;
        const auto work = [&](std::size_t i) {
            if (!jobs[i].refusal.empty()) return;
            const auto attempt = [&](HeldText& text) {
                std::ostringstream unsaid_here;
                const Console file_out{options.quiet ? static_cast<std::ostream&>(unsaid_here) : text.out};
                const Console file_errors{text.errors};
                const Console file_warnings{options.quiet ? static_cast<std::ostream&>(unsaid_here) : text.errors};
                ProgressBar silent(text.errors, false, streams.now);
                text.result =
                    export_file(jobs[i].file, jobs[i].folder, options,
                                ExportWorld{file_out, file_errors, file_warnings, fs, silent, chosen, streams.stop});
            };
            {
                std::shared_lock<std::shared_mutex> beside_others(alone);
                attempt(held[i]);
            }
            if (!held[i].result.out_of_memory) return;
            std::unique_lock<std::shared_mutex> by_itself(alone);
            held[i] = HeldText{};
            attempt(held[i]);
        };
        const auto tell = [&](std::size_t i) {
            if (refused(jobs[i])) return;
            errors.say(held[i].errors.str());
            out.say(held[i].out.str());
            count_file(held[i].result, tally);
        };
        run_ordered_jobs(jobs.size(), threads, work, tell, [&] { return stop_asked(world); });
    }

    if (jobs.size() > 1 || options.recursive) out.say(run_summary(tally, plan.passed_over));
    int status = tally.failed > 0 || plan.trouble ? EXPORT_SOME_FAILED : EXPORT_ALL_WRITTEN;
    if (stop_asked(world)) status = 128 + *world.stop;
    return checked_output(streams.out, errors, status);
}

}  // namespace glymr
