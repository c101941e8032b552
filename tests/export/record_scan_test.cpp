#include "export/record_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "data/directory.h"
#include "export/export_file.h"
#include "export/export_fixtures.h"
#include "render/sprite_record.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::SpriteRecord;
using testing::image_of;

// The offsets the scan adds to the directory of `bytes` read as `kind`.
std::vector<std::int32_t> scan_finds(const ByteString& bytes, FormatKind kind)
{
    const FileImage image = image_of(bytes);
    std::ostringstream unsaid;
    auto directory = std::make_unique<ImageDirectory>();
    build_image_directory(image, kind, *directory, Console{unsaid});
    std::vector<std::int32_t> found;
    for (const ManifestRow& row : plan_pictures(image, *directory, true, "S", ExportOptions{}))
        if (row.source == RecordSource::scan) found.push_back(row.offset);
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
    EXPECT_EQ(scan_for_records(image_of(bytes), {}), std::vector<std::int32_t>{});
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
    EXPECT_EQ(scan_for_records(image, {}), (std::vector<std::int32_t>{0, second, third}));
    // The third record taken: the other two are found around it.
    EXPECT_EQ(scan_for_records(image, {{third, image.size}}), (std::vector<std::int32_t>{0, second}));
    // Its last byte taken: a record that would run into it is not found.
    EXPECT_EQ(scan_for_records(image, {{image.size - 1, image.size}}), (std::vector<std::int32_t>{0, second}));
    // Taken ranges may overlap and lie partly outside the image.
    EXPECT_EQ(scan_for_records(image, {{-5, 3}, {1, second}, {third + 2, image.size + 9}}),
              (std::vector<std::int32_t>{second}));
}

}  // namespace
}  // namespace glymr
