/*
 * Checks how a data file is identified by name, size and CRC-32, and how the checksum is turned
 * into text and back. The expected checksum is a published check value, so it does not depend on
 * the code under test.
 */
#include "catalog/data_identity.h"

#include <gtest/gtest.h>

namespace glymr {
namespace {

// The check value every CRC-32 of zlib's kind gives for "123456789".
TEST(DataIdentity, NamesTheFileWithoutItsFolderItsSizeAndItsCrc32)
{
    const std::string digits = "123456789";
    FileImage image;
    image.data.assign(digits.begin(), digits.end());
    image.size = static_cast<std::int32_t>(image.data.size());
    const DataIdentity identity = identify_data_file("some/folder/CHECK.WC1", image);
    EXPECT_EQ(identity.name, "CHECK.WC1");
    EXPECT_EQ(identity.bytes, 9);
    EXPECT_EQ(crc32_text(identity.crc32), "cbf43926");
    EXPECT_EQ(identity_phrase(identity), "CHECK.WC1 (9 bytes, CRC-32 cbf43926)");
}

// Capitals are accepted, while a sign is refused even when the length is right. Zero is a valid
// result, which is why failure is an empty optional and not 0.
TEST(DataIdentity, ReadsBackOnlyEightHexDigits)
{
    const struct {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"cbf43926", 0xcbf43926}, {"CBF43926", 0xcbf43926}, {"00000000", 0},        {"cbf4392", std::nullopt},
        {"cbf439260", std::nullopt}, {"-bf43926", std::nullopt}, {"cbf4392g", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(crc32_from_text(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace glymr
