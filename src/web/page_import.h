#pragma once
// glymr-import run in the page, on the files the page's script laid out in
// the module's own folder, its standard output and standard error kept for
// the page to show as the program prints them.
#include <sstream>
#include <string>

namespace glymr {

struct PageImport {
    std::ostringstream out;     // standard output
    std::ostringstream errors;  // standard error
    int status = 0;             // the program's exit status
    std::string text;           // the last text handed to the page
};

// Runs the importer on `arguments`, one a line, as its command line takes
// them, in the current folder; `run` keeps only this run's texts.
void run_page_import(PageImport& run, const std::string& arguments);

}  // namespace glymr
