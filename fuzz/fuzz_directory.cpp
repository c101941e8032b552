// Format detection and the image directory on arbitrary bytes under every
// kind of name detection tells apart, with either answer of the date
// fallback. Beyond surviving, the walks must keep the directory within its
// 1600 entries, report the count they recorded, and the table walk must list
// no sprite beyond the end of the file; the tag search must find exactly the
// tags a plain byte-by-byte scan finds, and searching the ten tags side by
// side must give the directory that ten searches in turn give.
//
// Input: byte 0 = settings (bits 0-1 the name, bit 2 a file last written in
// 1991), the rest = the file.
#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/directory.h"
#include "data/format.h"
#include "fuzz_input.h"

using namespace glymr;

namespace {

constexpr std::array<const char*, 4> NAMES{"FUZZ.IFF", "FUZZ.PAK", "FUZZ.SHP", "FUZZ.DAT"};

// Answers the date fallback's question and nothing else: the file is never
// opened, detection only asks for its year.
class YearOnlyFileSystem final : public FileSystem {
public:
    explicit YearOnlyFileSystem(int year) : year_(year) {}
    int open_for_reading(const std::string&) override { return -1; }
    std::int64_t file_length(int) override { return -1; }
    std::int64_t read_some(int, std::uint8_t*, std::size_t) override { return -1; }
    void close_file(int) override {}
    std::optional<int> last_write_year(const std::string&) override { return year_; }

private:
    int year_;
};

// The tag search one byte at a time: a byte that breaks a partial match is
// not tried as a new start, and the byte after a match is passed over. Left
// out of the fuzzer's coverage: its comparisons tell nothing about the
// program, and traced they would slow every run fivefold.
__attribute__((no_sanitize("coverage"))) std::vector<std::uint32_t> scanned_tag_positions(const FileImage& image,
                                                                                          std::string_view tag)
{
    std::vector<std::uint32_t> positions;
    std::size_t matched = 0;
    for (std::int64_t q = 0; q < image.size;) {
        const std::uint8_t byte = image.data[static_cast<std::size_t>(q++)];
        if (byte != static_cast<std::uint8_t>(tag[matched])) {
            matched = 0;
        } else if (++matched == tag.size()) {
            positions.push_back(static_cast<std::uint32_t>(q++));
            matched = 0;
        }
    }
    return positions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FuzzInput input(data, size, 1);
    const std::uint8_t settings = input.setting(0);
    const std::string name = NAMES[settings & 3];
    YearOnlyFileSystem fs((settings & 4) != 0 ? 1991 : 1996);
    const FileImage& image = input.image();

    std::ostringstream out;
    const Console console{out};
    const Detection detection = detect_format(name, name, image, console, fs);
    auto directory = std::make_unique<ImageDirectory>();
    build_image_directory(image, detection.kind, *directory, console);

    fuzz::check(directory->count >= 0 && directory->count <= MAX_IMAGES, "the directory holds 0 to 1600 entries");
    fuzz::check(out.str().ends_with(std::to_string(directory->count) + " images recognised.\n"),
                "the count message shows the count recorded");
    if (detection.kind != KIND_IFF && detection.kind != KIND_SHP) {
        for (std::int32_t i = 0; i < directory->count; ++i) {
            const std::int32_t offset = directory->offsets[static_cast<std::size_t>(i)];
            fuzz::check(offset >= 0 && offset <= image.size, "the table walk lists sprites inside the file");
        }
    }
    for (std::string_view tag : CHUNK_TAGS) {
        std::vector<std::uint32_t> found;
        find_tag_occurrences(image, tag, [&](std::uint32_t position) { found.push_back(position); });
        fuzz::check(found == scanned_tag_positions(image, tag), "the tag search finds what a byte-by-byte scan finds");
    }
    if (detection.kind == KIND_IFF) {
        auto one_tag_at_a_time = std::make_unique<ImageDirectory>();
        for (std::string_view tag : CHUNK_TAGS) scan_for_tag(image, tag, *one_tag_at_a_time);
        fuzz::check(one_tag_at_a_time->count == directory->count && one_tag_at_a_time->offsets == directory->offsets,
                    "the ten tags searched side by side give the directory of ten searches in turn");
    }
    return 0;
}
