/*
 * Checks upper_case on plain and non-ASCII text, and resolve_file_name against folders and files
 * made in a temporary directory, with names typed in another case.
 */
#include <gtest/gtest.h>

#include "data/file_name.h"
#include "support/test_support.h"

namespace glymr {
namespace {

TEST(UpperCase, ChangesOnlyLettersAToZ)
{
    EXPECT_EQ(upper_case("ships.shp"), "SHIPS.SHP");
    // The last three bytes lie outside ASCII and must come back unchanged.
    EXPECT_EQ(upper_case("a-z_09 {}\xe4\xc3\xa9"), "A-Z_09 {}\xe4\xc3\xa9");
}

TEST(ResolveFileName, FindsTheStoredNameWhateverItsCase)
{
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "Data");
    testing::write_file(dir / "Data" / "ships.shp", {1});
    testing::write_file(dir / "Data" / "FIGHTER.WC1", {1});
    const std::string base = dir.path().string() + "/";
    struct Case {
        std::string typed, expected;
    } cases[] = {
        {base + "Data/ships.shp", base + "Data/ships.shp"},
        {base + "DATA/SHIPS.SHP", base + "Data/ships.shp"},
        {base + "data/fighter.wc1", base + "Data/FIGHTER.WC1"},
        {base + "DATA/NONE.WC1", base + "DATA/NONE.WC1"},
    };
    // With no file to match, the typed path comes back whole: `DATA` stays even though a `Data`
    // folder exists.
    for (const auto& c : cases) EXPECT_EQ(resolve_file_name(c.typed), c.expected) << c.typed;
}

}  // namespace
}  // namespace glymr
