#pragma once
// glymr-export run in the process on a command line, with what it said.
#include <sstream>
#include <string>
#include <vector>

#include "export/export_run.h"

namespace glymr::testing {

struct Exported {
    int status = -1;
    std::string out;
    std::string err;
};

inline Exported run_exporter(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    PosixFileSystem fs;
    Exported result;
    result.status = run_export(args, ExportStreams{out, err}, fs);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace glymr::testing
