#include "data/format.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "data/bytes.h"
#include "data/shape_table.h"

namespace glymr {

namespace {

constexpr std::int32_t CENTRE_X = 160;
constexpr std::int32_t CENTRE_Y = 100;
// The first game's files were written in this year: the last hint left for
// a shape file that no other test recognises.
constexpr int WC1_YEAR = 1991;

// A shape file's byte 4 is the low byte of the file's entry 0, so it tells
// how many entries the file's table has, and that number tells the file apart.
struct ShapeFileKind {
    std::uint8_t byte_4;
    FormatKind kind;
    std::string_view label;
    bool centred;
};

constexpr std::array<ShapeFileKind, 6> SHAPE_FILE_KINDS{{
    {16, KIND_WC1, "WC1 fighter", true},
    {24, KIND_WC2, "WC2 fighter", true},
    {44, KIND_WC1, "WC1 cockpit", false},
    {68, KIND_WC2, "WC2 cockpit", false},
    {156, KIND_WC1, "WC1 capship", true},
    {168, KIND_WC2, "WC2 capship", true},
}};

// The name tests look at the file's own name, the last part of the path:
// a folder called X.SHP or BACKUP.PAK says nothing about the files in it.
bool name_contains(const std::string& name, std::string_view text)
{
    return std::string_view(name).substr(name.rfind('/') + 1).find(text) != std::string_view::npos;
}

// A byte missing from a short image never matches.
bool starts_with_form(const FileImage& image)
{
    return bytes_present(image, 0, 4) && image.data[0] == 'F' && image.data[1] == 'O' && image.data[2] == 'R' &&
           image.data[3] == 'M';
}

bool size_word_matches(const FileImage& image)
{
    const std::optional<std::uint32_t> size_word = read_shape_size(image, 0);
    return size_word && *size_word == static_cast<std::uint32_t>(image.size);
}

const ShapeFileKind* shape_file_kind(const FileImage& image)
{
    const std::uint32_t low_byte = first_entry_at(0);
    if (!bytes_present(image, low_byte, 1)) return nullptr;
    for (const ShapeFileKind& row : SHAPE_FILE_KINDS)
        if (row.byte_4 == image.data[low_byte]) return &row;
    return nullptr;
}

// The verdict said on the console and returned.
Detection verdict(FormatKind kind, bool centred, std::string_view label, bool recognised, const Console& console)
{
    console.say(label);
    Detection detection;
    detection.kind = kind;
    detection.label = label;
    detection.recognised = recognised;
    if (centred) {
        detection.origin_x = CENTRE_X;
        detection.origin_y = CENTRE_Y;
    }
    return detection;
}

// Asked only when the date is all that is left, so that the file is asked
// for write access only then.
using WriteYear = std::function<std::optional<int>()>;

Detection guess(const std::string& shown_name, const FileImage& image, const Console& console,
                const WriteYear& year)
{
    if (starts_with_form(image) && name_contains(shown_name, ".IFF"))
        return verdict(KIND_IFF, true, "Privateer/Armada IFF", true, console);
    if (name_contains(shown_name, ".PAK")) return verdict(KIND_PAK, false, "Privateer PAK", true, console);
    if (name_contains(shown_name, ".SHP")) return verdict(KIND_SHP, true, "Privateer/Armada SHP", true, console);
    if (!size_word_matches(image))
        return verdict(KIND_UNKNOWN, false, "You sure this is a WC1/2/Priv graphics file?", false, console);
    if (const ShapeFileKind* row = shape_file_kind(image))
        return verdict(row->kind, row->centred, row->label, true, console);
    // Only the date is left to go by: a guess, not a recognition.
    Detection dated = verdict(year() == WC1_YEAR ? KIND_WC1 : KIND_UNKNOWN, false, "<shrug>", false, console);
    dated.by_date = true;
    return dated;
}

Detection detect(const std::string& shown_name, const FileImage& image, const Console& console,
                 const WriteYear& year)
{
    console.say("Attempt auto-detect...");
    const Detection detection = guess(shown_name, image, console, year);
    console.say("...");
    return detection;
}

}  // namespace

bool same_verdict(const Detection& a, const Detection& b)
{
    // A label names one kind and origin, but for the date's guess.
    return a.kind == b.kind && a.label == b.label;
}

Detection detect_format(const std::string& shown_name, const std::string& path, const FileImage& image,
                        const Console& console, FileSystem& fs)
{
    return detect(shown_name, image, console, [&] { return fs.last_write_year(path); });
}

Detection detect_format_with_year(const std::string& shown_name, const FileImage& image, const Console& console,
                                  std::optional<int> year)
{
    return detect(shown_name, image, console, [year] { return year; });
}

}  // namespace glymr
