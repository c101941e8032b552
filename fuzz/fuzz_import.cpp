// The importer's reading of what a user hands it: manifest.json, and the
// pictures (PNG of any kind, with its grAb chunk; every other format read,
// a TGA where no signature tells another) with their colours
// matched to a palette. Beyond surviving, a manifest read is made only of
// rows that name a file of the folder, and a picture read has the size its
// header alone gives (what the importer pays for before decoding), the
// storage that size says, within the importer's limit, and every pixel it
// marks drawn is one it does not take for transparent.
//
// Input: byte 0 = settings (bit 0: a picture rather than a manifest; bit 1:
// the nearest colour for colours not in the palette), byte 1 = both a BMP
// export's background index and the alpha threshold (0 read as 1); the
// rest = the file.
#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "palette/palettes.h"
#include "fuzz_input.h"
#include "import/colour_match.h"
#include "catalog/manifest_reader.h"
#include "import/picture_reader.h"

namespace {

void check_manifest(std::string_view text)
{
    std::vector<glymr::ManifestEntry> entries;
    if (!glymr::read_manifest(text, entries).empty()) return;
    for (const glymr::ManifestEntry& entry : entries) {
        glymr::fuzz::check(!entry.picture.empty() && entry.picture.find('/') == std::string::npos,
                           "a picture is a file of the manifest's folder");
        glymr::fuzz::check(entry.width > 0 && entry.height > 0 && entry.offset >= 0,
                           "sizes and offsets are in range");
        glymr::fuzz::check(!entry.data || entry.data->bytes >= 0, "a data file's size is in range");
    }
}

void check_picture(std::span<const std::uint8_t> bytes, bool nearest, std::uint8_t setting)
{
    using namespace glymr;
    ReadPicture read;
    constexpr std::string_view NAME = "picture.tga";
    PictureSize size;
    const std::span<const std::uint8_t> front = bytes.first(std::min(bytes.size(), PICTURE_HEADER_BYTES));
    const std::span<const std::uint8_t> header = bytes.first(std::min(bytes.size(), picture_header_bytes(front, NAME)));
    const bool header_read = read_picture_size(header, NAME, size).empty();
    if (!read_picture(bytes, NAME, read).empty()) return;
    fuzz::check(header_read && size == PictureSize{read.width, read.height},
                "a picture read has the size its header alone gives");
    const auto area = static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
    fuzz::check(read.width > 0 && read.height > 0 && static_cast<std::int64_t>(area) <= MAX_IMPORT_PIXELS,
                "the picture's size is within the limit");
    fuzz::check(read.rgba.size() == 4 * area && (!read.indexed || read.indices.size() == area),
                "the pixels fill the picture");

    static const WideColours colours = widen_palette(VGA_DEFAULT);
    const SpritePicture nothing_drawn;
    const std::uint8_t threshold = std::max<std::uint8_t>(setting, 1);
    const ColourChoice choice{colours, nothing_drawn, setting, nearest, threshold};
    const MatchedPicture matched = match_colours(read, choice, own_transparency(read, choice));
    if (!matched.problem.empty()) return;
    fuzz::check(matched.picture.pixels.size() == area && matched.picture.drawn.size() == area,
                "the matched picture has every pixel");
    // Alpha marks the undrawn pixels where it marks any; otherwise the
    // background index does, by index or by its colour.
    bool by_alpha = false;
    for (std::size_t at = 0; at < area; ++at) by_alpha = by_alpha || read.rgba[4 * at + 3] < threshold;
    for (std::size_t at = 0; at < area; ++at) {
        if (by_alpha) {
            fuzz::check(matched.picture.drawn[at] == !(read.rgba[4 * at + 3] < threshold),
                        "exactly the opaque pixels are drawn");
            continue;
        }
        const bool background = (read.indexed && read.indices[at] == setting) ||
                                std::equal(&read.rgba[4 * at], &read.rgba[4 * at + 3], &colours[3 * std::size_t{setting}]);
        fuzz::check(background || matched.picture.drawn[at], "every pixel but the background's is drawn");
    }
    fuzz::check(nearest || matched.nearest == 0, "no nearest colour unless asked for");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    glymr::fuzz::FuzzInput input(data, size, 2);
    const std::vector<std::uint8_t>& file = input.image().data;
    if ((input.setting(0) & 1) == 0)
        check_manifest({reinterpret_cast<const char*>(file.data()), file.size()});
    else
        check_picture(file, (input.setting(0) & 2) != 0, input.setting(1));
    return 0;
}
