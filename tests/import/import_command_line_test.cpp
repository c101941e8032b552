// glymr-import's --help and --version: said on standard output, status 0,
// whatever else the command line holds, and nothing read or written.
#include <gtest/gtest.h>

#include <sstream>

#include "glymr_version.h"
#include "import/import_options.h"
#include "import/import_run.h"

namespace glymr {
namespace {

TEST(ImportCommandLine, HelpAndVersionGoToStandardOutputWithStatus0)
{
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--help"}, usage_text(IMPORT_COMMAND_LINE)},
        {{"MISSING.WC1", "-h"}, usage_text(IMPORT_COMMAND_LINE)},
        {{"--version"}, "glymr-import (Glymmer) " + std::string(PROGRAM_VERSION) + "\n"},
        {{"MISSING.WC1", "--in-place", "--version"}, "glymr-import (Glymmer) " + std::string(PROGRAM_VERSION) + "\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream errors;
        PosixFileSystem fs;
        EXPECT_EQ(run_import(c.args, ImportStreams{out, errors}, fs), IMPORT_WRITTEN) << c.args.back();
        EXPECT_EQ(out.str(), c.out) << c.args.back();
        EXPECT_EQ(errors.str(), "") << c.args.back();
    }
}

}  // namespace
}  // namespace glymr
