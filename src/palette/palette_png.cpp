#include "palette/palette_png.h"

#include <png.h>

#include <algorithm>
#include <array>

#include "palette/png_memory.h"
#include "system/shown_name.h"

namespace glymr {

namespace {

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// What the read finds, plain data only: libpng reports errors by a long
// jump, which must not skip any destructor.
struct PngRead {
    PngMemory memory;
    bool indexed = false;
    int entries = 0;
    std::array<png_color, 256> colours{};
};

// Reads the chunks up to the first of the pixels. False after a failure.
bool read_header_chunks(PngRead& read)
{
    PngReader reader;
    if (!start_png_read(read.memory, reader)) return false;
    if (setjmp(png_jmpbuf(reader.png))) {
        end_png_read(reader);
        return false;
    }
    png_structp png = reader.png;
    png_infop info = reader.info;
    // Only the palette matters: text, colour profiles and the like are
    // passed over unread rather than decompressed.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    read.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    png_colorp palette = nullptr;
    int entries = 0;
    if (read.indexed && png_get_PLTE(png, info, &palette, &entries) == PNG_INFO_PLTE) {
        read.entries = std::clamp(entries, 0, 256);
        std::copy_n(palette, read.entries, read.colours.begin());
    }
    end_png_read(reader);
    return true;
}

}  // namespace

bool looks_like_png(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= PNG_SIGNATURE.size() &&
           std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin());
}

std::string read_png_palette(std::span<const std::uint8_t> bytes, bool cut, WideColours& colours)
{
    PngRead read;
    read.memory.bytes = bytes.data();
    read.memory.size = bytes.size();
    if (!read_header_chunks(read)) {
        if (read.memory.ran_out && cut)
            return "the PNG's chunks before its pixels run past its first " + std::to_string(bytes.size()) +
                   " bytes, all that is read of a palette file";
        if (read.memory.ran_out) return "the PNG ends before its pixels begin";
        return "not a readable PNG (" + shown_name(read.memory.reason.data()) + ")";
    }
    if (!read.indexed) return "the PNG holds no palette of its own: it is not an indexed picture";
    for (int i = 0; i < read.entries; ++i) {
        const auto at = 3 * static_cast<std::size_t>(i);
        const png_color& colour = read.colours[static_cast<std::size_t>(i)];
        colours[at] = colour.red;
        colours[at + 1] = colour.green;
        colours[at + 2] = colour.blue;
    }
    return "";
}

}  // namespace glymr
