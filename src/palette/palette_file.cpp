#include "palette/palette_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "palette/palette_png.h"
#include "palette/palette_text.h"
#include "palette/palettes.h"
#include "system/file_name.h"
#include "system/shown_name.h"

namespace glymr {

namespace {

// A raw palette, and an Adobe colour table without its four-byte trailer.
constexpr std::size_t RAW_BYTES = PALETTE_BYTES;
// An Adobe colour table with its trailer: the number of colours (16 bits,
// big-endian) and the transparent index, which a palette has no use for.
constexpr std::size_t ACT_BYTES = PALETTE_BYTES + 4;
constexpr std::uint8_t LARGEST_6_BIT = 63;

struct PaletteSource {
    std::string path;
    std::optional<std::int64_t> offset;  // FILE@OFFSET: raw bytes there
    std::string offset_text;
    bool bad_offset = false;  // FILE exists, and what follows its @ is no offset
};

std::optional<std::int64_t> offset_number(std::string_view text)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

bool file_exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

PaletteSource source_of(const std::string& argument)
{
    const std::size_t at = argument.rfind('@');
    if (at == std::string::npos || at == 0 || file_exists(argument)) return {argument, std::nullopt, ""};
    const std::string text = argument.substr(at + 1);
    const auto offset = offset_number(text);
    std::string path = argument.substr(0, at);
    if (!offset) {
        // After an @ a / belongs to a path (FOLDER@NAME/FILE), never to an offset.
        if (text.find('/') != std::string::npos || !file_exists(path)) return {argument, std::nullopt, ""};
        return {std::move(path), std::nullopt, text, true};
    }
    return {std::move(path), offset, text};
}

// The 768 bytes of a raw palette: 6-bit components as the screen takes them
// when none exceeds 63, otherwise 8-bit ones.
WideColours raw_colours(std::span<const std::uint8_t> bytes)
{
    const auto six_bit = [](std::uint8_t c) { return c <= LARGEST_6_BIT; };
    if (std::all_of(bytes.begin(), bytes.begin() + PALETTE_BYTES, six_bit)) {
        Palette palette{};
        std::copy_n(bytes.begin(), PALETTE_BYTES, palette.begin());
        return widen_palette(palette);
    }
    WideColours colours{};
    std::copy_n(bytes.begin(), PALETTE_BYTES, colours.begin());
    return colours;
}

// An Adobe colour table with its trailer lists its first N colours only.
std::string act_colours(std::span<const std::uint8_t> bytes, WideColours& colours)
{
    const int count = bytes[PALETTE_BYTES] << 8 | bytes[PALETTE_BYTES + 1];
    if (count < 1 || count > 256)
        return "an Adobe colour table of " + std::to_string(count) + " colours (1..256)";
    std::copy_n(bytes.begin(), 3 * static_cast<std::size_t>(count), colours.begin());
    return "";
}

bool named_act(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension == ".act";
}

// The whole file's bytes (or, for a larger one, its first
// MAX_PALETTE_FILE_BYTES) in one of the formats known. Empty, or what is wrong.
std::string colours_of_file(const std::string& path, std::span<const std::uint8_t> bytes, bool cut,
                            WideColours& colours)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (looks_like_png(bytes)) return read_png_palette(bytes, cut, colours);
    if (cut)
        return "larger than " + std::to_string(MAX_PALETTE_FILE_BYTES) +
               " bytes, too large for a palette file (FILE@OFFSET reads 768 bytes inside a larger file)";
    if (looks_like_jasc_palette(text)) return parse_jasc_palette(text, colours);
    if (looks_like_gimp_palette(text)) return parse_gimp_palette(text, colours);
    if (bytes.size() == ACT_BYTES) return act_colours(bytes, colours);
    if (bytes.size() == RAW_BYTES) {
        // Adobe's own tables are 8-bit even when every colour is dark.
        if (named_act(path))
            std::copy(bytes.begin(), bytes.end(), colours.begin());
        else
            colours = raw_colours(bytes);
        return "";
    }
    return "not a palette file: " + std::to_string(bytes.size()) +
           " bytes, neither JASC-PAL, GIMP, an indexed PNG nor a colour table of 768 or 772 bytes";
}

// FILE@OFFSET: the 768 bytes there, as a raw palette.
std::string colours_at_offset(FileSystem& fs, int fd, std::int64_t length, std::int64_t offset, WideColours& colours)
{
    if (offset > length || length - offset < static_cast<std::int64_t>(RAW_BYTES))
        return "offset " + std::to_string(offset) + " leaves fewer than 768 bytes in a file of " +
               std::to_string(length);
    std::vector<std::uint8_t> bytes;
    if (fs.seek_to(fd, offset) != 0 || !read_up_to(fs, fd, RAW_BYTES, bytes)) return "cannot be read";
    if (bytes.size() < RAW_BYTES) return "ends early at offset " + std::to_string(offset + bytes.size());
    colours = raw_colours(bytes);
    return "";
}

std::string read_colours(const PaletteSource& source, FileSystem& fs, WideColours& colours)
{
    const int fd = fs.open_for_reading(source.path);
    if (fd < 0) return "cannot be opened (missing, unreadable or not a regular file)";
    std::string problem;
    const std::int64_t length = fs.file_length(fd);
    std::vector<std::uint8_t> bytes;
    if (length < 0) {
        problem = "cannot be read";
    } else if (source.offset) {
        problem = colours_at_offset(fs, fd, length, *source.offset, colours);
    } else if (!read_up_to(fs, fd, MAX_PALETTE_FILE_BYTES + 1, bytes)) {
        problem = "cannot be read";
    } else {
        const bool cut = bytes.size() > MAX_PALETTE_FILE_BYTES;
        if (cut) bytes.resize(MAX_PALETTE_FILE_BYTES);
        problem = colours_of_file(source.path, bytes, cut, colours);
    }
    fs.close_file(fd);
    return problem;
}

}  // namespace

PaletteChoice built_in_palette(std::string_view name, const Palette& palette)
{
    return {std::string(name), palette, widen_palette(palette)};
}

std::string read_palette_file(const std::string& argument, FileSystem& fs, PaletteChoice& chosen)
{
    const PaletteSource source = source_of(argument);
    if (source.bad_offset)
        return source.path + ": '@" + shown_name(source.offset_text) +
               "' is not an offset: FILE@OFFSET counts the bytes from the start of FILE, in decimal or in hex after 0x";
    WideColours colours{};
    if (std::string problem = read_colours(source, fs, colours); !problem.empty())
        return source.path + ": " + problem;
    chosen.name = std::filesystem::path(source.path).filename().string();
    if (source.offset) chosen.name += "@" + source.offset_text;
    // Shown and kept in manifests so that it never passes for the built-in one.
    if (palette_named(chosen.name) != nullptr) chosen.name = "file " + chosen.name;
    chosen.colours = colours;
    chosen.palette = narrow_palette(colours);
    return "";
}

std::string choose_palette(const std::string& text, FileSystem& fs, PaletteChoice& chosen)
{
    if (const Palette* built_in = palette_named(text)) {
        chosen = built_in_palette(upper_case(text), *built_in);
        return "";
    }
    if (!file_exists(source_of(text).path))
        return text + ": no such file, and not one of the built-in palettes " + std::string(BUILT_IN_PALETTE_NAMES);
    return read_palette_file(text, fs, chosen);
}

}  // namespace glymr
