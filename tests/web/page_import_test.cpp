// The importer as the page runs it: its command line one argument a line,
// what it prints kept apart for each run, as the program prints it.
#include "web/page_import.h"

#include <gtest/gtest.h>

#include <sstream>

#include "import/import_run.h"
#include "sample_folder.h"

namespace glymr {
namespace {

class PageImportTest : public InSampleFolder {};

// No folder of pictures beside the file: refused, each run saying so once,
// in the program's words.
TEST_F(PageImportTest, EachRunSaysWhatTheProgramSaysForTheSameCommandLine)
{
    std::ostringstream out;
    std::ostringstream errors;
    PosixFileSystem fs;
    const int status = run_import({"FIGHTER.WC1", "--in-place"}, ImportStreams{out, errors}, fs);
    ASSERT_FALSE(errors.str().empty());

    PageImport run;
    for (int round = 0; round < 2; ++round) {
        run_page_import(run, "FIGHTER.WC1\n--in-place");
        EXPECT_EQ(run.status, status);
        EXPECT_EQ(run.out.str(), out.str());
        EXPECT_EQ(run.errors.str(), errors.str()) << "round " << round;
    }
}

}  // namespace
}  // namespace glymr
