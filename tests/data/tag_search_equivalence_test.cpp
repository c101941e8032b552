// The tag search skips ahead to each first letter instead of comparing every
// byte. These cases hold it to a byte-by-byte scan with the same rules, on
// random bytes and on bytes made of tag letters, where partial matches break
// and begin again all the time; the directories built must agree as well.
// Each case runs on every search path the processor runs.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "data/directory.h"
#include "data/directory_fixtures.h"
#include "data/search_path.h"
#include "support/code_paths.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::image_of;
using testing::on_every_path_the_processor_runs;

// Every byte compared in turn: a byte that breaks a partial match starts the
// search over without being compared with the first letter, and the byte
// after a match is passed over.
std::vector<std::uint32_t> plain_scan(const Bytes& bytes, std::string_view tag)
{
    std::vector<std::uint32_t> found;
    std::size_t matched = 0;
    for (std::size_t q = 0; q < bytes.size();) {
        const std::uint8_t byte = bytes[q++];
        if (byte != static_cast<std::uint8_t>(tag[matched])) {
            matched = 0;
            continue;
        }
        if (++matched < tag.size()) continue;
        found.push_back(static_cast<std::uint32_t>(q));
        ++q;
        matched = 0;
    }
    return found;
}

std::vector<std::uint32_t> fast_scan(const FileImage& image, std::string_view tag, SearchPath path)
{
    std::vector<std::uint32_t> found;
    find_tag_occurrences(image, tag, [&](std::uint32_t position) { found.push_back(position); }, path);
    return found;
}

// The directory as the plain scan would have it: every chunk of one tag, in
// file order, before those of the next.
ImageDirectory plain_directory(const FileImage& image, const Bytes& bytes)
{
    ImageDirectory directory;
    DirectoryWork work{directory_budget(image.size)};
    for (std::string_view tag : CHUNK_TAGS)
        for (std::uint32_t position : plain_scan(bytes, tag))
            collect_chunk_offsets(image, position, directory, work);
    return directory;
}

// No chunk tag has its first letter twice; these do, and are searched by
// the same rules.
constexpr std::array<std::string_view, 2> TAGS_WITH_A_REPEATED_FIRST_LETTER{"SASH", "SHAPSHOP"};

// Gives the number of sprites in the directory built on `path`.
std::int32_t expect_same_as_plain_scan(const Bytes& bytes, const std::string& label, SearchPath path)
{
    const FileImage image = image_of(bytes);
    for (std::string_view tag : CHUNK_TAGS)
        EXPECT_EQ(fast_scan(image, tag, path), plain_scan(bytes, tag)) << label << ", tag " << tag;
    for (std::string_view tag : TAGS_WITH_A_REPEATED_FIRST_LETTER)
        EXPECT_EQ(fast_scan(image, tag, path), plain_scan(bytes, tag)) << label << ", tag " << tag;

    ImageDirectory built;
    DirectoryWork work{directory_budget(image.size)};
    scan_for_chunk_tags(image, built, work, path);
    const ImageDirectory expected = plain_directory(image, bytes);
    EXPECT_EQ(built.count, expected.count) << label;
    EXPECT_EQ(built.offsets, expected.offsets) << label;
    return built.count;
}

TEST(SearchPaths, TheProgramSearchesOnTheWidestPathTheProcessorRuns)
{
    EXPECT_EQ(fastest_search_path(), testing::widest_path_the_processor_runs(SEARCH_PATHS));
    RecordProperty("path_chosen", std::string(path_name(fastest_search_path())));
}

Bytes text(std::string_view letters) { return Bytes(letters.begin(), letters.end()); }

struct Adversarial {
    std::string name;
    std::string bytes;
};

void PrintTo(const Adversarial& c, std::ostream* out) { *out << c.name; }

class TagSearchAdversarial : public ::testing::TestWithParam<Adversarial> {};

TEST_P(TagSearchAdversarial, FindsWhatTheByteByByteScanFinds)
{
    const Adversarial& c = GetParam();
    on_every_path_the_processor_runs(SEARCH_PATHS,
                                     [&](SearchPath path) { expect_same_as_plain_scan(text(c.bytes), c.name, path); });
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TagSearchAdversarial,
    ::testing::Values(Adversarial{"s_before_tag", "SSHAP...."}, Adversarial{"sh_before_tag", "SHSHAP...."},
                      Adversarial{"back_to_back", "SHAPSHAPSHAPSHAP...."},
                      Adversarial{"one_byte_between", "SHAPxSHAPxSHAP...."},
                      Adversarial{"run_of_first_letters", "SSSSSSSSHAPSSSSSSSSSHAP...."},
                      Adversarial{"eight_letters_joined", "MFDSTARG....MFDSxxxxTARG....MFDSTARGSEEK...."},
                      Adversarial{"eight_letters_overlapping", "TARGSEEKMFDSTARGSEEKTARGSEEK...."},
                      Adversarial{"tag_at_the_very_end", "xxxSHAP"}, Adversarial{"cut_tag_at_the_end", "xxxSHA"},
                      Adversarial{"tag_at_the_start", "VSHP\x01\x02\x03\x04"},
                      Adversarial{"every_tag_once", "SHAPxVSHPxCFROxCBAKxCLEFxCRIGxGRIDxGUNSxMFDSTARGxTARGSEEKx"},
                      Adversarial{"repeated_first_letter", "SASASHSASSASHSASH...SHAPSHAPSHOP...."},
                      Adversarial{"empty", ""}),
    [](const ::testing::TestParamInfo<Adversarial>& info) { return info.param.name; });

// Bytes drawn from `alphabet`: with tag letters only, partial matches of
// every tag begin and break on almost every byte.
Bytes random_bytes(std::mt19937& random, std::size_t size, std::string_view alphabet)
{
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> any(0, 255);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(alphabet.empty() ? any(random) : alphabet[pick(random)]);
    return bytes;
}

TEST(TagSearchRandom, FindsWhatTheByteByByteScanFinds)
{
    const std::vector<std::pair<std::string, std::string>> alphabets = {
        {"any byte", ""},
        {"tag letters", "SHAPVCFROBKLEIGDUNMTK"},
        {"few letters", "SHAP"},
        {"eight-letter tags", "MFDSTARGEK"},
    };
    on_every_path_the_processor_runs(SEARCH_PATHS, [&](SearchPath path) {
        std::mt19937 random(1234);
        for (const auto& [name, alphabet] : alphabets) {
            for (std::size_t size : {1u, 7u, 64u, 1000u, 100000u}) {
                const std::string label = name + ", " + std::to_string(size);
                expect_same_as_plain_scan(random_bytes(random, size, alphabet), label, path);
                if (HasFailure()) return;
            }
        }
    });
}

// A chunk holding one shape table of two sprites.
Bytes small_chunk(std::string_view tag)
{
    Bytes chunk = text(tag);
    const Bytes body = testing::le_words({0, 20, 12, 16, 0, 0});  // length, then a table of two entries
    chunk.insert(chunk.end(), body.begin(), body.end());
    testing::put_be32(chunk, tag.size(), 24);
    return chunk;
}

void put_chunk(Bytes& bytes, std::size_t at, std::string_view tag)
{
    const Bytes chunk = small_chunk(tag);
    std::copy(chunk.begin(), chunk.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Real chunks among the letters, so that the directories have offsets to compare.
TEST(TagSearchRandom, ChunksAmongTagLettersGiveTheSameDirectory)
{
    std::mt19937 random(99);
    Bytes bytes = random_bytes(random, 20000, "SHAPVCFROBKLEIGDUNMT");
    for (std::size_t at = 100; at + 40 < bytes.size(); at += 997) put_chunk(bytes, at, CHUNK_TAGS[at % CHUNK_TAGS.size()]);
    on_every_path_the_processor_runs(SEARCH_PATHS, [&](SearchPath path) {
        EXPECT_GT(expect_same_as_plain_scan(bytes, "chunks among letters", path), 0);
    });
}

// The ten searches go over the file side by side, a stretch of 64 KiB at a
// time, and hold back up to 512 chunks of each later tag. Tags across the
// joins of stretches, runs of letters that reach over them, and later tags
// with more chunks in one stretch than they can hold must all come out as
// ten searches one after the other would have them.
TEST(TagSearchStretches, LongFilesGiveTheSameDirectory)
{
    constexpr std::size_t STRETCH = 64 * 1024;
    std::mt19937 random(7);
    Bytes bytes = random_bytes(random, 5 * STRETCH + 1000, "CBAKSHVP");
    // Over the joins: the tag, or a run of first letters, cut by each.
    for (std::size_t join = STRETCH; join < bytes.size(); join += STRETCH) {
        put_chunk(bytes, join - 2, CHUNK_TAGS[join / STRETCH]);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(join + 500), 7, 'C');
        put_chunk(bytes, join + 507, "CBAK");
    }

    // 600 "VSHP" and 100 "CFRO" chunks in the first stretch, more of both in
    // the third, and "SHAP" chunks last of all: 1500 sprites, fewer than the
    // directory holds, so that every offset's place is compared.
    Bytes chunks(3 * STRETCH, 'x');
    std::size_t at = 0;
    for (std::size_t i = 0; i < 600; ++i, at += 28) put_chunk(chunks, at, "VSHP");
    for (std::size_t i = 0; i < 100; ++i, at += 28) put_chunk(chunks, at, i % 2 == 0 ? "CFRO" : "VSHP");
    for (std::size_t i = 0; i < 20; ++i) put_chunk(chunks, 2 * STRETCH + 28 * i, i % 2 == 0 ? "CFRO" : "VSHP");
    for (std::size_t i = 0; i < 30; ++i) put_chunk(chunks, 3 * STRETCH - 1000 + 28 * i, "SHAP");
    on_every_path_the_processor_runs(SEARCH_PATHS, [&](SearchPath path) {
        expect_same_as_plain_scan(bytes, "tag letters over five stretches", path);
        EXPECT_EQ(expect_same_as_plain_scan(chunks, "more chunks of a later tag than it can hold", path), 1500);
    });
}

}  // namespace
}  // namespace glymr
