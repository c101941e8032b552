#include "import/import_run.h"

#include <sstream>

#include "import/import_file.h"
#include "import/import_options.h"
#include "system/command_line.h"
#include "system/count_words.h"
#include "system/stop_signals.h"

namespace glymr {

namespace {

// "3 files imported; 1 file failed", or with --dry-run "3 files could be imported (dry run)".
std::string run_summary(std::size_t done, std::size_t failed, bool dry_run)
{
    std::string line = count_of(done, "file") + (dry_run ? " could be imported (dry run)" : " imported");
    if (failed > 0) line += "; " + count_of(failed, "file") + " failed";
    return line + "\n";
}

}  // namespace

int run_import(const std::vector<std::string>& args, const ImportStreams& streams, FileSystem& fs)
{
    const Console errors{streams.errors};
    ImportOptions options;
    if (const std::string problem = parse_import_args(args, options); !problem.empty()) {
        say_usage_error(errors, IMPORT_PROGRAM, problem);
        return IMPORT_BAD_COMMAND_LINE;
    }
    if (options.help || options.version) {
        Console{streams.out}.say(options.help ? usage_text(IMPORT_COMMAND_LINE) : version_line(IMPORT_PROGRAM));
        return output_reached(streams.out, errors, IMPORT_PROGRAM) ? IMPORT_WRITTEN : IMPORT_FAILED;
    }
    std::ostringstream unsaid;
    const Console out{options.quiet ? static_cast<std::ostream&>(unsaid) : streams.out};
    const Console warnings{options.quiet ? static_cast<std::ostream&>(unsaid) : streams.errors};
    const ImportWorld world{out, errors, warnings, fs, streams.stop};
    std::size_t failed = 0;
    std::size_t done = 0;
    for (const std::string& file : options.files) {
        // The first file is always begun, so that a stop that came before it
        // is told as that file's; later ones are not begun after a stop.
        if (done + failed > 0 && stop_came(streams.stop)) break;
        ImportOptions one = options;
        one.file = file;
        ++(import_file(one, world) == 0 ? done : failed);
    }
    // Several files are summed up in one line after their own.
    if (options.files.size() > 1) out.say(run_summary(done, failed, options.dry_run));
    int status = failed == 0 ? IMPORT_WRITTEN : IMPORT_FAILED;
    if (!output_reached(streams.out, errors, IMPORT_PROGRAM)) status = IMPORT_FAILED;
    return stop_came(streams.stop) ? 128 + *streams.stop : status;
}

}  // namespace glymr
