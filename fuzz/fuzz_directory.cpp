// Format detection and the image directory on arbitrary bytes under every
// kind of name detection tells apart, with either answer of the date
// fallback. Beyond surviving, the walks must keep the directory within its
// 1600 entries, report the count they recorded, and the table walk must list
// no sprite beyond the end of the file.
//
// Input: byte 0 = settings (bits 0-1 the name, bit 2 a file last written in
// 1991), the rest = the file.
#include <array>
#include <sstream>
#include <string>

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

bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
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
    fuzz::check(ends_with(out.str(), std::to_string(directory->count) + " images recognised.\n"),
                "the count message shows the count recorded");
    if (detection.kind != KIND_IFF && detection.kind != KIND_SHP) {
        for (std::int32_t i = 0; i < directory->count; ++i) {
            const std::int32_t offset = directory->offsets[static_cast<std::size_t>(i)];
            fuzz::check(offset >= 0 && offset <= image.size, "the table walk lists sprites inside the file");
        }
    }
    return 0;
}
