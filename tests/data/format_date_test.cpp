/*
 * Runs detect_format against a real file whose modification time is set to a chosen year, and
 * checks that looking up the date changes neither that time nor the contents.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "data/directory_fixtures.h"
#include "data/format.h"

namespace glymr::testing {
namespace {

TEST(DetectDate, AsksTheRealFileAndLeavesItAsItWas)
{
    struct Case {
        int year;
        FormatKind kind;
    };
    for (const Case& c : {Case{1991, KIND_WC1}, Case{1992, KIND_UNKNOWN}}) {
        SCOPED_TRACE(c.year);
        TempDir dir;
        const auto path = dir / "shapes.v";
        // The size word 8 matches the length, but 20 at byte 4 fits no known kind, so only the
        // date is left to decide.
        const Bytes bytes = {8, 0, 0, 0, 20, 0, 0, 0};
        write_file(path, bytes);
        // The odd nanoseconds would show up a time put back in whole seconds only.
        set_times(path, {local_noon_in(c.year), 123456789});
        const struct stat before = stat_of(path);

        PosixFileSystem fs;
        std::ostringstream out;
        const Detection detection = detect_format("SHAPES.V", path.string(), image_of(bytes), Console{out}, fs);

        EXPECT_EQ(detection.kind, c.kind);
        EXPECT_EQ(out.str(), "Attempt auto-detect...<shrug>...");
        const struct stat after = stat_of(path);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(read_file(path), bytes);
    }
}

}  // namespace
}  // namespace glymr::testing
