#include "catalog/record_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "data/directory.h"
#include "catalog/picture_plan.h"
#include "support/sprite_file_fixtures.h"
#include "crafted_files.h"
#include "render/screen.h"
#include "render/sprite_record.h"
#include "render/sprite_walk.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::SpriteRecord;
using testing::image_of;

std::vector<std::int32_t> scan(const FileImage& image, std::vector<ByteRange> taken)
{
    ScanWork work{scan_budget(image.size)};
    std::vector<std::int32_t> found = scan_for_records(image, std::move(taken), work);
    EXPECT_FALSE(work.stopped());
    return found;
}

// The offsets the scan adds to the directory of `bytes` read as `kind`.
std::vector<std::int32_t> scan_finds(const ByteString& bytes, FormatKind kind)
{
    const FileImage image = image_of(bytes);
    std::ostringstream unsaid;
    auto directory = std::make_unique<ImageDirectory>();
    build_image_directory(image, kind, *directory, Console{unsaid});
    std::vector<std::int32_t> found;
    ScanWork work{scan_budget(image.size)};
    WalkWork walk_work{walk_budget(image.size)};
    for (const ManifestRow& row : plan_pictures(image, *directory, "S", {.scan = true}, work, walk_work))
        if (row.source == RecordSource::scan) found.push_back(row.offset);
    EXPECT_FALSE(walk_work.stopped());
    return found;
}

TEST(Scan, FindsTheRecordHiddenBetweenTwoDirectoryRecords)
{
    const WrittenFile file = testing::fighter_file(3);
    ASSERT_EQ(file.hidden_offsets.size(), 1u);
    // Table 0 lists three sprites; the hidden one follows them, before table 1's first.
    ASSERT_LT(file.sprite_offsets[2], file.hidden_offsets[0]);
    ASSERT_LT(file.hidden_offsets[0], file.sprite_offsets[3]);
    EXPECT_EQ(scan_finds(file.bytes, KIND_WC1), file.hidden_offsets);
}

struct KindCase {
    std::string name;
    WrittenFile file;
    FormatKind kind;
};

// Every container, its tables and headers between the sprites: the scan
// finds the hidden sprites and nothing in the bytes of the tables.
std::vector<KindCase> kind_cases()
{
    std::mt19937 random(99);
    std::vector<KindCase> cases;
    for (std::uint32_t seed = 0; seed < 5; ++seed) {
        const std::string n = std::to_string(seed);
        cases.push_back({"nested_" + n, testing::fighter_file(seed), KIND_WC1});
        cases.push_back({"flat_" + n, write_flat_shape_file(testing::random_table(random, 8, 2)), KIND_SHP});
        cases.push_back({"iff_" + n,
                         write_iff_file({{"SHAP", {testing::random_table(random, 3, 1),
                                                   testing::random_table(random, 2, 1)}},
                                         {"GUNS", {testing::random_table(random, 2, 0)}}}),
                         KIND_IFF});
    }
    return cases;
}

class ScanOfWrittenFile : public ::testing::TestWithParam<KindCase> {};

TEST_P(ScanOfWrittenFile, FindsExactlyTheHiddenSprites)
{
    EXPECT_EQ(scan_finds(GetParam().file.bytes, GetParam().kind), GetParam().file.hidden_offsets);
}

INSTANTIATE_TEST_SUITE_P(Scan, ScanOfWrittenFile, ::testing::ValuesIn(kind_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Scan, FindsNothingInSixteenMebibytesOfRandomBytes)
{
    std::mt19937 random(16);
    ByteString bytes(16 << 20);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    EXPECT_EQ(scan(image_of(bytes), {}), std::vector<std::int32_t>{});
}

struct PlausibleCase {
    std::string name;
    Bytes record;
    bool plausible;
};

std::vector<PlausibleCase> plausible_cases()
{
    const auto with = [](std::uint16_t right, std::uint16_t left, std::uint16_t top, std::uint16_t bottom) {
        return SpriteRecord().extents(right, left, top, bottom);
    };
    return {
        {"plain_row", with(2, 0, 0, 0).plain_row(0, 0, {1, 2, 3}).terminator().bytes(), true},
        {"run_row", with(3, 0, 0, 0).run_row(0, 0, 4, {0x05, 7, 0x04, 8, 9}).terminator().bytes(), true},
        {"widest_and_tallest", with(319, 0, 199, 0).plain_row(0, 0, {1}).terminator().bytes(), true},
        {"wider_than_the_screen", with(320, 0, 0, 0).plain_row(0, 0, {1}).terminator().bytes(), false},
        {"taller_than_the_screen", with(0, 0, 100, 100).plain_row(0, 0, {1}).terminator().bytes(), false},
        {"row_left_of_the_area", with(2, 0, 0, 0).plain_row(-1, 0, {1}).terminator().bytes(), false},
        {"row_past_the_right_edge", with(2, 0, 0, 0).plain_row(1, 0, {1, 2, 3}).terminator().bytes(), false},
        {"row_above_the_area", with(0, 0, 1, 0).plain_row(0, -2, {1}).terminator().bytes(), false},
        {"row_below_the_area", with(0, 0, 0, 1).plain_row(0, 2, {1}).terminator().bytes(), false},
        {"row_of_no_pixels", with(2, 0, 0, 0).plain_row(0, 0, {1}).run_row(0, 0, 0, {}).terminator().bytes(), false},
        // A repeat run of 3 in a row of 2 pixels.
        {"run_past_its_row", with(5, 0, 0, 0).run_row(0, 0, 2, {0x07, 1}).terminator().bytes(), false},
        {"no_terminator", with(2, 0, 0, 0).plain_row(0, 0, {1, 2}).bytes(), false},
        {"no_pixel", with(2, 2, 2, 2).terminator().bytes(), false},
        // Runs of length 0 in an otherwise good row do not make it a sprite of no pixels.
        {"only_empty_runs", with(2, 0, 0, 0).run_row(0, 0, 1, {0x00, 0x01, 5, 0x03, 6}).terminator().bytes(), true},
    };
}

class Plausible : public ::testing::TestWithParam<PlausibleCase> {};

TEST_P(Plausible, RecordIsTakenOnlyWhenEveryRuleHolds)
{
    const PlausibleCase& c = GetParam();
    // A byte after the record, as there is in a file.
    Bytes bytes = c.record;
    bytes.push_back(0xEE);
    const auto end = plausible_record_end(image_of(bytes), 0);
    if (c.plausible)
        EXPECT_EQ(end, static_cast<std::int32_t>(c.record.size()));
    else
        EXPECT_EQ(end, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Scan, Plausible, ::testing::ValuesIn(plausible_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Scan, FindsNeitherOverlapEachOtherNorTheTakenBytes)
{
    const Bytes one = SpriteRecord().extents(1, 0, 0, 0).plain_row(0, 0, {4, 5}).terminator().bytes();
    const Bytes two = SpriteRecord().extents(0, 0, 0, 0).plain_row(0, 0, {6}).terminator().bytes();
    // one, two, one again: the first two back to back are both found.
    Bytes bytes = one;
    bytes.insert(bytes.end(), two.begin(), two.end());
    const auto third = static_cast<std::int32_t>(bytes.size());
    bytes.insert(bytes.end(), one.begin(), one.end());
    const FileImage image = image_of(bytes);
    const auto second = static_cast<std::int32_t>(one.size());
    EXPECT_EQ(scan(image, {}), (std::vector<std::int32_t>{0, second, third}));
    // The third record taken: the other two are found around it.
    EXPECT_EQ(scan(image, {{third, image.size}}), (std::vector<std::int32_t>{0, second}));
    // Its last byte taken: a record that would run into it is not found.
    EXPECT_EQ(scan(image, {{image.size - 1, image.size}}), (std::vector<std::int32_t>{0, second}));
    // Taken ranges may overlap and lie partly outside the image.
    EXPECT_EQ(scan(image, {{-5, 3}, {1, second}, {third + 2, image.size + 9}}),
              (std::vector<std::int32_t>{second}));
}

// The rules as one walk over each record that stops at the first thing
// wrong, tried afresh at every offset: what the scan must find, sharing rows
// between records or not.
class RulesInOneWalk {
public:
    void header(const SpriteHeader& h)
    {
        header_ = h;
        plausible_ = h.left + h.right < SCREEN_WIDTH && h.top + h.bottom < SCREEN_HEIGHT;
    }
    bool row(std::int32_t x, std::int32_t y, std::int32_t pixel_count)
    {
        row_last_x_ = x + pixel_count - 1;
        plausible_ = plausible_ && pixel_count > 0 && x >= -header_.left && row_last_x_ <= header_.right &&
                     y >= -header_.top && y <= header_.bottom;
        return plausible_;
    }
    void span(std::int32_t x, std::int32_t, const std::uint8_t*, std::int32_t count)
    {
        if (x + count - 1 > row_last_x_) plausible_ = false;
        pixels_ += count;
    }
    bool plausible() const { return plausible_ && pixels_ > 0; }

private:
    SpriteHeader header_;
    bool plausible_ = false;
    std::int32_t row_last_x_ = 0;
    std::int64_t pixels_ = 0;
};

std::vector<std::int32_t> scan_offset_by_offset(const FileImage& image)
{
    std::vector<std::int32_t> found;
    for (std::int32_t offset = 0; offset < image.size;) {
        RulesInOneWalk rules;
        const SpriteWalkEnd end = walk_sprite(image, offset, rules);
        if (end.ended_normally && rules.plausible()) {
            found.push_back(offset);
            offset = end.end;
        } else {
            ++offset;
        }
    }
    return found;
}

// Bytes where records overlap all the time: sprites and their rows cut up,
// repeated and stirred with random bytes, small values that read as
// plausible extents and rows, and the rows that look right from every start.
std::vector<ByteString> overlapping_records()
{
    std::mt19937 random(3);
    std::vector<ByteString> files;
    for (int n = 0; n < 40; ++n) {
        ByteString bytes;
        std::uniform_int_distribution<int> small(0, 3), kind(0, 3), length(1, 40);
        while (bytes.size() < 4000) {
            switch (kind(random)) {
            case 0: {
                // Whole half the time, cut into otherwise.
                const ByteString sprite = testing::random_sprite(random, length(random), length(random) / 4 + 1);
                const std::size_t from =
                    small(random) < 2 ? 0 : static_cast<std::size_t>(length(random)) % sprite.size();
                bytes.insert(bytes.end(), sprite.begin() + static_cast<std::ptrdiff_t>(from), sprite.end());
                break;
            }
            case 1:
                for (int i = length(random); i > 0; --i) bytes.push_back(static_cast<std::uint8_t>(small(random)));
                break;
            case 2:
                for (int i = length(random); i > 0; --i) bytes.push_back(static_cast<std::uint8_t>(random()));
                break;
            default:
                bytes.insert(bytes.end(), {4, 0, 0, 0, 0, 0, 1, 0});
            }
        }
        files.push_back(std::move(bytes));
    }
    files.push_back(rows_plausible_from_every_start(4096));
    return files;
}

TEST(Scan, SharingRowsBetweenRecordsFindsWhatTryingEachAfreshFinds)
{
    std::size_t finds = 0;
    for (const ByteString& bytes : overlapping_records()) {
        const FileImage image = image_of(bytes);
        const std::vector<std::int32_t> expected = scan_offset_by_offset(image);
        EXPECT_EQ(scan(image, {}), expected);
        finds += expected.size();
    }
    EXPECT_GT(finds, 100u);  // the bytes do hold records to find
}

// Read record by record, these cost the scan a number of bytes parsed that
// grows with the square of the file; rows shared, it grows with the file.
TEST(Scan, BytesParsedGrowInProportionToTheFile)
{
    std::uint64_t parsed[2] = {};
    std::size_t sizes[2] = {64 << 10, 256 << 10};
    for (int i = 0; i < 2; ++i) {
        const FileImage image = image_of(rows_plausible_from_every_start(sizes[i]));
        ScanWork work{scan_budget(image.size)};
        EXPECT_EQ(scan_for_records(image, {}, work), std::vector<std::int32_t>{});
        EXPECT_FALSE(work.stopped());
        EXPECT_LE(work.bytes_parsed(), 12 * sizes[i]);
        parsed[i] = work.bytes_parsed();
    }
    EXPECT_LE(parsed[1], 4 * parsed[0] + 4096);
}

// Every 14 bytes, extents reaching 257 pixels to the right and a row of 128
// pixels inside them, whose runs draw nothing, like every byte behind it:
// each row reads on to the end of the file, and they cannot share that.
// The scan runs out of its budget and says where.
TEST(Scan, StopsWhereItsBudgetRunsOut)
{
    ByteString bytes;
    while (bytes.size() < (1 << 20)) bytes.insert(bytes.end(), {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0});
    const FileImage image = image_of(bytes);
    ScanWork work{scan_budget(image.size)};
    EXPECT_EQ(scan_for_records(image, {}, work), std::vector<std::int32_t>{});
    EXPECT_TRUE(work.stopped());
    EXPECT_EQ(work.bytes_parsed(), scan_budget(image.size).limit);
    EXPECT_GT(work.stopped_at, 0);
    EXPECT_LT(work.stopped_at, image.size);
    EXPECT_EQ(scan_stop_message(work), "Scan stopped after " + std::to_string(work.bytes_parsed()) +
                                           " bytes parsed, at offset " + std::to_string(work.stopped_at) +
                                           ": the file's rows overlap without end; later offsets are not tried.");
}

}  // namespace
}  // namespace glymr
