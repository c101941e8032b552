#include "import/import_run.h"

#include <sstream>

#include "system/command_line.h"
#include "system/stop_signals.h"
#include "import/import_file.h"
#include "import/import_options.h"

namespace glymr {

int run_import(const std::vector<std::string>& args, const ImportStreams& streams, FileSystem& fs)
{
    const Console errors{streams.errors};
    ImportOptions options;
    if (const std::string problem = parse_import_args(args, options); !problem.empty()) {
        say_usage_error(errors, IMPORT_PROGRAM, problem);
        return IMPORT_BAD_COMMAND_LINE;
    }
    int status = IMPORT_WRITTEN;
    if (options.help || options.version) {
        Console{streams.out}.say(options.help ? usage_text(IMPORT_COMMAND_LINE) : version_line(IMPORT_PROGRAM));
    } else {
        std::ostringstream unsaid;
        const Console out{options.quiet ? static_cast<std::ostream&>(unsaid) : streams.out};
        const Console warnings{options.quiet ? static_cast<std::ostream&>(unsaid) : streams.errors};
        const ImportWorld world{out, errors, warnings, fs, streams.stop};
        status = import_file(options, world) == 0 ? IMPORT_WRITTEN : IMPORT_FAILED;
    }
    if (!output_reached(streams.out, errors, IMPORT_PROGRAM)) status = IMPORT_FAILED;
    return stop_came(streams.stop) ? 128 + *streams.stop : status;
}

}  // namespace glymr
