/*
 * Checks that a picture's origin turns into the expected chunk bytes and that those bytes give the
 * same origin back.
 */
#include "catalog/grab_chunk.h"

#include <gtest/gtest.h>

#include <vector>

namespace glymr {
namespace {

struct Layout {
    PictureOrigin origin;
    std::array<std::uint8_t, GRAB_CHUNK_BYTES> bytes;
};

// Big-endian, x before y, both signed.
TEST(GrabChunk, HoldsTheOriginAsTwoSignedBigEndianWordsAndReadsThemBack)
{
    // The second row uses eight different bytes, so any swap shows. In two's complement -300 is
    // 0xFFFFFED4, and the last row holds both ends of the 32-bit range.
    for (const Layout& c : std::vector<Layout>{
             {{47, 26}, {0, 0, 0, 47, 0, 0, 0, 26}},
             {{0x01020304, 0x0A0B0C0D}, {1, 2, 3, 4, 10, 11, 12, 13}},
             {{-1, -300}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xD4}},
             {{INT32_MIN, INT32_MAX}, {0x80, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}},
         }) {
        SCOPED_TRACE(::testing::Message() << c.origin.x << ", " << c.origin.y);
        EXPECT_EQ(grab_chunk_data(c.origin), c.bytes);
        EXPECT_EQ(read_grab_chunk_data(c.bytes), c.origin);
    }
}

}  // namespace
}  // namespace glymr
