#include "export/export_run.h"

#include <set>
#include <sstream>
#include <system_error>

#include "system/command_line.h"
#include "palette/palette_file.h"
#include "export/export_file.h"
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
    const Console warnings{options.quiet ? static_cast<std::ostream&>(unsaid) : streams.errors};
    ProgressBar progress(streams.errors, streams.errors_on_terminal && !options.quiet, streams.now);
    const ExportWorld world{out, errors, warnings, fs, progress, options.palette.empty() ? nullptr : &palette,
                            streams.stop};

    int status = EXPORT_ALL_WRITTEN;
    std::set<std::filesystem::path> folders;
    for (const std::string& file : options.files) {
        if (stop_asked(world)) break;
        const std::filesystem::path folder = output_folder(file, options);
        if (folder_taken(folders, folder)) {
            say_error(errors, file + ": its pictures would go to " + folder.string() +
                                  " with those of an earlier file; not exported");
            status = EXPORT_SOME_FAILED;
            continue;
        }
        if (export_file(file, folder, options, world) != 0) status = EXPORT_SOME_FAILED;
    }
    if (stop_asked(world)) status = 128 + *world.stop;
    return checked_output(streams.out, errors, status);
}

}  // namespace glymr
