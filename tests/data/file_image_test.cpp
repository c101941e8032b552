/*
 * Checks how load_file_image opens, measures and reads a file, and which files PosixFileSystem
 * agrees to open. The loading tests hand it an in-memory file system, so they can claim any length
 * without such a file on disk, and then compare the return value, the console text, the image and
 * the list of reads. The last test goes to real files in a temporary directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "data/file_image.h"
#include "support/test_support.h"

namespace glymr {
namespace {

// A file system holding one file in memory, recording every read asked for.
// `deliver_at_most` caps what a read hands back, `fail_after` makes every
// read past that many bytes deliver nothing, as a file that shrank would.
class MemoryFileSystem : public FileSystem {
public:
    explicit MemoryFileSystem(std::int64_t length) : length_(length) {}

    // Negative means no limit. With 64000, the read at position 0 delivers and the next one,
    // starting at 64000, gives 0.
    std::int64_t fail_after = -1;
    std::vector<std::size_t> reads;
    bool closed = false;

    int open_for_reading(const std::string& path) override { return path == "X.WC1" ? 3 : -1; }
    std::int64_t file_length(int) override { return length_; }
    std::int64_t read_some(int, std::uint8_t* into, std::size_t count) override
    {
        // Noted before the failure check, so a read that delivers nothing is counted too.
        reads.push_back(count);
        if (fail_after >= 0 && position_ >= fail_after) return 0;
        // Each byte is the low eight bits of its file offset: offset 199999 holds 63.
        for (std::size_t i = 0; i < count; ++i) into[i] = static_cast<std::uint8_t>(position_ + i);
        position_ += static_cast<std::int64_t>(count);
        return static_cast<std::int64_t>(count);
    }
    void close_file(int) override { closed = true; }
    std::optional<int> last_write_year(const std::string&) override { return std::nullopt; }

private:
    std::int64_t length_;
    std::int64_t position_ = 0;
};

// `reads` lists the block sizes expected, in order; an empty file must ask for none.
struct LoadCase {
    std::int64_t length;
    std::vector<std::size_t> reads;
};

class ChunkedLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ChunkedLoad, ReadsInBlocksOfAtMost64000Bytes)
{
    MemoryFileSystem fs(GetParam().length);
    std::ostringstream out;
    FileImage image;
    ASSERT_EQ(load_file_image("X.WC1", "X.WC1", image, Console{out}, fs), 0);
    EXPECT_EQ(fs.reads, GetParam().reads);
    EXPECT_EQ(image.size, GetParam().length);
    ASSERT_EQ(image.data.size(), static_cast<std::size_t>(GetParam().length));
    // back() on an empty vector is undefined, so length 0 stops at the size check.
    if (!image.data.empty()) {
        EXPECT_EQ(image.data.back(), static_cast<std::uint8_t>(GetParam().length - 1));
    }
    EXPECT_TRUE(fs.closed);
    EXPECT_EQ(out.str(), "Opened file X.WC1..." + std::to_string(GetParam().length) +
                             " bytes...allocated...and loaded.\n\n");
}

INSTANTIATE_TEST_SUITE_P(Lengths, ChunkedLoad,
                         ::testing::Values(LoadCase{0, {}}, LoadCase{1, {1}}, LoadCase{64000, {64000}},
                                           LoadCase{64001, {64000, 1}},
                                           LoadCase{200000, {64000, 64000, 64000, 8000}}));

TEST(LoadFileImage, ShortReadFailsAndKeepsNoPartialImage)
{
    MemoryFileSystem fs(100000);
    fs.fail_after = 64000;
    std::ostringstream out;
    FileImage image;
    EXPECT_EQ(load_file_image("X.WC1", "X.WC1", image, Console{out}, fs), -1);
    EXPECT_EQ(out.str(), "Opened file X.WC1...100000 bytes...allocated...Unable to read file X.WC1\n");
    EXPECT_EQ(image.size, 0);
    EXPECT_TRUE(image.data.empty());
    EXPECT_TRUE(fs.closed);
    EXPECT_EQ(fs.reads.size(), 2u);  // the empty read is not repeated
}

TEST(LoadFileImage, RefusesFilesBeyondSigned32BitSizes)
{
    // 2147483648 is one more than the largest signed 32-bit value; the shift is done in 64 bits so
    // that it cannot overflow an int.
    MemoryFileSystem fs(std::int64_t{1} << 31);
    std::ostringstream out;
    FileImage image;
    EXPECT_EQ(load_file_image("X.WC1", "X.WC1", image, Console{out}, fs), -1);
    EXPECT_EQ(out.str(), "Opened file X.WC1...2147483648 bytes...File too large\n");
    EXPECT_TRUE(fs.reads.empty());
}

TEST(LoadFileImage, MissingFileNamesTheShownName)
{
    MemoryFileSystem fs(10);
    std::ostringstream out;
    FileImage image;
    // The first name is the one opened, the second the one shown in messages.
    EXPECT_EQ(load_file_image("missing.wc1", "MISSING.WC1", image, Console{out}, fs), -1);
    EXPECT_EQ(out.str(), "Unable to open file MISSING.WC1\n");
}

// The real file system refuses everything but regular files, without blocking.
TEST(PosixFileSystem, OpensOnlyRegularFiles)
{
    testing::TempDir dir;
    testing::write_file(dir / "plain", {1, 2, 3});
    std::filesystem::create_directory(dir / "folder");
    // Opening a FIFO for reading normally waits for a writer, and this one has none, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    PosixFileSystem fs;
    int fd = fs.open_for_reading((dir / "plain").string());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fs.file_length(fd), 3);
    fs.close_file(fd);
    for (const char* name : {"folder", "fifo", "absent"})
        EXPECT_EQ(fs.open_for_reading((dir / name).string()), -1) << name;
    // A device that can be opened and read without error, so it is its type that must get it
    // refused.
    EXPECT_EQ(fs.open_for_reading("/dev/zero"), -1);
}

}  // namespace
}  // namespace glymr
