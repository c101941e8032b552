// The palette-file reader on arbitrary bytes, whole or at an offset, under a
// name that is or is not an Adobe colour table's. Beyond surviving, a palette
// read must hold only 6-bit components, each the narrowing of the 8-bit
// colour kept beside it, and be named after the file; a refusal must begin
// with the file's name; and no more is read than the reader's limit (the
// whole file up to it, or 768 bytes at an offset).
//
// Input: byte 0 = settings (bit 0 read at an offset, bit 1 a name ending in
// .act), bytes 1-2 = the offset (little-endian), the rest = the file.
#include <algorithm>
#include <string>

#include "palette/palette_file.h"
#include "fuzz_input.h"

using namespace glymr;

namespace {

// The one file the reader may open, served from memory, with a count of the
// bytes it hands out.
class OneFileSystem final : public FileSystem {
public:
    OneFileSystem(std::string name, const FileImage& file) : name_(std::move(name)), file_(file) {}

    int open_for_reading(const std::string& path) override { return path == name_ ? FD : -1; }
    std::int64_t file_length(int) override { return file_.size; }
    std::int64_t read_some(int, std::uint8_t* into, std::size_t count) override
    {
        const auto left = static_cast<std::size_t>(file_.size - position_);
        const std::size_t given = std::min(count, left);
        std::copy_n(file_.data.begin() + position_, given, into);
        position_ += static_cast<std::int64_t>(given);
        handed_out_ += given;
        return static_cast<std::int64_t>(given);
    }
    int seek_to(int, std::int64_t offset) override
    {
        if (offset < 0 || offset > file_.size) return -1;
        position_ = offset;
        return 0;
    }
    void close_file(int) override {}
    std::optional<int> last_write_year(const std::string&) override { return std::nullopt; }

    std::size_t handed_out() const { return handed_out_; }

private:
    static constexpr int FD = 3;
    std::string name_;
    const FileImage& file_;
    std::int64_t position_ = 0;
    std::size_t handed_out_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FuzzInput input(data, size, 3);
    const std::uint8_t settings = input.setting(0);
    const bool at_offset = (settings & 1) != 0;
    const std::string name = (settings & 2) != 0 ? "FUZZ.ACT" : "FUZZ.PAL";
    const unsigned offset = input.setting(1) | unsigned{input.setting(2)} << 8;
    const std::string argument = at_offset ? name + "@" + std::to_string(offset) : name;

    OneFileSystem fs(name, input.image());
    PaletteChoice chosen;
    const std::string problem = read_palette_file(argument, fs, chosen);
    fuzz::check(fs.handed_out() <= (at_offset ? PALETTE_BYTES : MAX_PALETTE_FILE_BYTES + 1), "a bounded read");
    if (!problem.empty()) {
        fuzz::check(problem.starts_with(name + ": "), "a refusal names the file");
        return 0;
    }
    fuzz::check(chosen.name == argument, "named after the file");
    fuzz::check(std::all_of(chosen.palette.begin(), chosen.palette.end(), [](std::uint8_t c) { return c <= 63; }),
                "6-bit components");
    fuzz::check(chosen.palette == narrow_palette(chosen.colours), "the narrowing of the colours kept");
    return 0;
}
