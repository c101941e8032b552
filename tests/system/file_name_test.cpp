#include <gtest/gtest.h>

#include "system/file_name.h"
#include "support/test_support.h"

namespace glymr {
namespace {

TEST(UpperCase, ChangesOnlyLettersAToZ)
{
    EXPECT_EQ(upper_case("ships.shp"), "SHIPS.SHP");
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
    for (const auto& c : cases) EXPECT_EQ(resolve_file_name(c.typed), c.expected) << c.typed;
}

// Names that differ only in case, of different kinds: the file wins over the
// folder whose name sorts first, the folder wins on the way to the file, and
// between two files the smallest name still decides.
TEST(ResolveFileName, TakesAFileForTheFileAndAFolderOnTheWay)
{
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "FIGHTER.WC1");
    testing::write_file(dir / "Fighter.wc1", {1});
    testing::write_file(dir / "SHIPS.SHP", {1});
    testing::write_file(dir / "ships.shp", {2});
    std::filesystem::create_symlink("ships.shp", dir / "Ships.Shp");
    testing::write_file(dir / "ART", {1});
    std::filesystem::create_directory(dir / "art");
    testing::write_file(dir / "art" / "CHUNKS.IFF", {1});
    std::filesystem::create_directory(dir / "GUNS.PAK");
    const std::string base = dir.path().string() + "/";
    struct Case {
        std::string typed, expected;
    } cases[] = {
        {base + "fighter.wc1", base + "Fighter.wc1"},
        {base + "FIGHTER.WC1", base + "FIGHTER.WC1"},  // as typed, whatever it is
        {base + "sHIPS.SHP", base + "SHIPS.SHP"},
        {base + "Art/chunks.iff", base + "art/CHUNKS.IFF"},
        {base + "guns.pak", base + "GUNS.PAK"},  // no file of the name: the folder it is
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_file_name(c.typed), c.expected) << c.typed;
}

}  // namespace
}  // namespace glymr
