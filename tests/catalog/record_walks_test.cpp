#include "catalog/record_walks.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "crafted_files.h"
#include "data/directory.h"
#include "data/read_back.h"
#include "catalog/picture_plan.h"
#include "support/sprite_file_fixtures.h"
#include "sample_files.h"

namespace glymr {
namespace {

using testing::image_of;

struct Walked {
    std::size_t rows = 0;
    WalkWork work;
};

// The plan of an export of `bytes` (with --scan and --sheet, which walk the
// most), read as its name says.
Walked plan_of(const ByteString& bytes, const std::string& name)
{
    const FileImage image = image_of(bytes);
    std::ostringstream unsaid;
    auto directory = std::make_unique<ImageDirectory>();
    build_image_directory(image, testing::read_back(bytes, name).detection.kind, *directory, Console{unsaid});
    Walked walked{0, WalkWork{walk_budget(image.size)}};
    ScanWork scan_work{scan_budget(image.size)};
    walked.rows = plan_pictures(image, *directory, "S", {.scan = true, .walks = 3}, scan_work, walked.work).size();
    return walked;
}

// Each of the 1600 records walks to the end of the file: read literally,
// 1600 times the file for each walk.
TEST(RecordWalks, OverlappingRecordsStopWithinABudgetLinearInTheFile)
{
    std::uint64_t walked_before = 0;
    for (const std::size_t size : {std::size_t{1} << 20, std::size_t{4} << 20}) {
        SCOPED_TRACE(size);
        const Walked walked = plan_of(records_sharing_one_row_stream(size), "STREAM.SHP");
        EXPECT_TRUE(walked.work.stopped());
        EXPECT_GT(walked.rows, 0u);
        EXPECT_LT(walked.rows, 1600u);
        EXPECT_EQ(walked.rows, static_cast<std::size_t>(walked.work.records));
        EXPECT_LE(walked.work.bytes_walked(), walk_budget(static_cast<std::int64_t>(size)).limit);
        // Four times the file, at most four times the bytes walked.
        if (walked_before != 0) {
            EXPECT_LE(walked.work.bytes_walked(), 4 * walked_before);
        }
        walked_before = walked.work.bytes_walked();
    }
}

// Records that do not overlap walk the file at most once for each of the
// three walks a record takes.
TEST(RecordWalks, HonestFilesWalkEachByteAtMostOncePerWalk)
{
    for (const samples::SampleFile& sample : samples::make_sample_files()) {
        SCOPED_TRACE(sample.name);
        const Walked walked = plan_of(sample.contents.bytes, sample.name);
        EXPECT_FALSE(walked.work.stopped());
        EXPECT_GT(walked.rows, 0u);
        EXPECT_LE(walked.work.bytes_walked(), 3 * sample.contents.bytes.size());
    }
    const Walked fighter = plan_of(testing::fighter_file(5).bytes, "FIGHTER.WC1");
    EXPECT_FALSE(fighter.work.stopped());
    EXPECT_LE(fighter.work.bytes_walked(), 3 * testing::fighter_file(5).bytes.size());
}

TEST(RecordWalks, TheStopSaysHowFarTheWalksGot)
{
    WalkWork work{WorkBudget{100, 100, true}, 9, 6452};
    EXPECT_EQ(walk_stop_message(work), "Record walks stopped after 100 bytes walked, at offset 6452 after 9 records: "
                                       "the file's records overlap; later ones are not exported.");
}

}  // namespace
}  // namespace glymr
