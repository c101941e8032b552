/*
 * Splits one text into the importer's arguments, runs it and leaves its output and status in the
 * caller's PageImport.
 */
#include "web/page_import.h"

#include <vector>

#include "import/import_run.h"
#include "system/file_system.h"

namespace glymr {

void run_page_import(PageImport& run, const std::string& arguments)
{
    run.out.str("");
    run.errors.str("");
    std::vector<std::string> args;
    std::istringstream lines(arguments);
    // An empty line becomes an empty argument; a final newline adds none.
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    PosixFileSystem fs;
    run.status = run_import(args, ImportStreams{run.out, run.errors}, fs);
}

}  // namespace glymr
