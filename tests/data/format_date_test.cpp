#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

#include "data/directory_fixtures.h"
#include "data/format.h"

namespace glymr::testing {
namespace {

// Noon on 15 June of `year`, local time, the way the date query reads it.
std::time_t local_noon_in(int year)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

struct stat stat_of(const std::filesystem::path& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) ADD_FAILURE() << "cannot stat " << path;
    return info;
}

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
        const Bytes bytes = {8, 0, 0, 0, 20, 0, 0, 0};
        write_file(path, bytes);
        const timespec times[2] = {{local_noon_in(c.year), 0}, {local_noon_in(c.year), 123456789}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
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
