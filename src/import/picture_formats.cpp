/*
 * Tells which format a picture file's bytes are in and takes the width and height from its header
 * without decoding a pixel. picture_file_format picks the format from the leading bytes and the
 * name, and declared_size hands the bytes to the parser for that format. Each parser checks that a
 * field lies inside the bytes before reading it, and returns an empty string with the size filled,
 * or a sentence saying what stopped it. Sizes come back as the header states them, so a zero,
 * negative or huge one is the caller's to refuse.
 */
#include "import/picture_formats.h"

#include <algorithm>
#include <cctype>

namespace glymr {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Text that would run past the end is a mismatch, so a short file can be probed at any offset
// without a read outside it.
bool starts_with(Bytes bytes, std::size_t at, std::string_view text)
{
    return bytes.size() >= at + text.size() && std::equal(text.begin(), text.end(), bytes.begin() + at,
                                                          [](char c, std::uint8_t b) { return c == static_cast<char>(b); });
}

// A field of `length` bytes at `at`, which the caller has checked lie inside.
std::uint32_t le(Bytes bytes, std::size_t at, std::size_t length)
{
    std::uint32_t value = 0;
    // The first byte is the lowest: 0x40 0x01 gives 0x140, 320. The result holds four bytes at
    // most.
    for (std::size_t i = 0; i < length; ++i) value |= std::uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

std::uint32_t be(Bytes bytes, std::size_t at, std::size_t length)
{
    std::uint32_t value = 0;
    // The shift binds before the or, so 0x01 0x40 gives 0x140, 320.
    for (std::size_t i = 0; i < length; ++i) value = value << 8 | bytes[at + i];
    return value;
}

std::string lower_case(std::string_view text)
{
    std::string lower(text);
    // std::tolower is undefined for a negative value, which a char above 0x7F can be, hence the
    // cast to unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string_view extension_of(std::string_view name)
{
    // The last dot counts: "ship.old.TGA" gives "TGA", while a name without a dot, or ending in
    // one, gives nothing.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

// Compares whole words, so "bm" does not match "lbm ilbm iff"; `extension` must already be lower
// case.
bool lists_extension(const PictureFileFormatInfo& info, const std::string& extension)
{
    std::string_view rest = info.extensions;
    while (!rest.empty()) {
        const std::size_t space = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, space) == extension) return true;
        // The last word has no space behind it, so the step is cut to what is left; remove_prefix
        // past the end is undefined.
        rest.remove_prefix(std::min(space + 1, rest.size()));
    }
    return false;
}

std::string ends_in_header(std::string_view format) { return std::string(format) + ": the file ends inside its header"; }

std::string bmp_size(Bytes bytes, DeclaredSize& size)
{
    if (bytes.size() < 26) return ends_in_header("BMP");
    if (le(bytes, 14, 4) == 12) {
        size = {le(bytes, 18, 2), le(bytes, 20, 2)};
        return "";
    }
    const auto height = static_cast<std::int32_t>(le(bytes, 22, 4));
    // Negated in 64 bits, since the lowest 32-bit height has no positive 32-bit counterpart: -200
    // becomes 200. A negative width stays negative.
    size = {static_cast<std::int32_t>(le(bytes, 18, 4)), height < 0 ? -std::int64_t{height} : height};
    return "";
}

// Past the global colour table and every extension block to the first
// image descriptor.
std::string gif_size(Bytes bytes, DeclaredSize& size)
{
    if (bytes.size() < 13) return ends_in_header("GIF");
    std::size_t at = 13;
    // Flags of 0xF7 give 3 << 8, a table of 768 bytes, so the blocks start at 781.
    if ((bytes[10] & 0x80) != 0) at += std::size_t{3} << ((bytes[10] & 7) + 1);
    while (at < bytes.size() && bytes[at] == 0x21) {
        // Over the 0x21 and the label, then from length byte to length byte; a cut-off block
        // leaves `at` at or past the end, which the check below the loop catches.
        at += 2;
        while (at < bytes.size() && bytes[at] != 0) at += std::size_t{bytes[at]} + 1;
        ++at;
    }
    if (at >= bytes.size() || bytes[at] != 0x2C) return "GIF: no picture before the file ends";
    if (bytes.size() < at + 9) return ends_in_header("GIF");
    size = {le(bytes, at + 5, 2), le(bytes, at + 7, 2)};
    return "";
}

std::string pcx_size(Bytes bytes, DeclaredSize& size)
{
    if (bytes.size() < 12) return ends_in_header("PCX");
    // Both corners are inside the picture, so 0 to 319 is 320 wide. In 64 bits, a maximum below
    // the minimum gives zero or less instead of wrapping round.
    size = {std::int64_t{le(bytes, 8, 2)} - le(bytes, 4, 2) + 1, std::int64_t{le(bytes, 10, 2)} - le(bytes, 6, 2) + 1};
    return "";
}

// The chunks up to BMHD.
std::string lbm_size(Bytes bytes, DeclaredSize& size)
{
    std::size_t at = 12;
    while (bytes.size() >= at + 8 && !starts_with(bytes, at, "BMHD") && !starts_with(bytes, at, "BODY")) {
        const std::uint64_t length = be(bytes, at + 4, 4);
        // Summed in 64 bits, so padding a length of 0xFFFFFFFF cannot wrap to 0, and capped at the
        // file's size, which still ends the walk. A length of 5 moves 14 bytes on.
        at += 8 + static_cast<std::size_t>(std::min<std::uint64_t>(length + (length & 1), bytes.size()));
    }
    if (!starts_with(bytes, at, "BMHD")) return "LBM: no BMHD chunk before its pixels";
    if (bytes.size() < at + 12) return ends_in_header("LBM");
    size = {be(bytes, at + 8, 2), be(bytes, at + 10, 2)};
    return "";
}

std::string webp_size(Bytes bytes, DeclaredSize& size)
{
    if (bytes.size() < 30) return ends_in_header("WebP");
    if (starts_with(bytes, 12, "VP8X")) {
        size = {std::int64_t{le(bytes, 24, 3)} + 1, std::int64_t{le(bytes, 27, 3)} + 1};
    } else if (starts_with(bytes, 12, "VP8L") && bytes[20] == 0x2F) {
        const std::uint32_t bits = le(bytes, 21, 4);
        // The shift binds before the mask. Both sides are stored less one, so 319 means 320.
        size = {std::int64_t{bits & 0x3FFF} + 1, std::int64_t{bits >> 14 & 0x3FFF} + 1};
    } else if (starts_with(bytes, 12, "VP8 ")) {
        // The two high bits of each field are a scaling hint, not part of the size.
        size = {le(bytes, 26, 2) & 0x3FFF, le(bytes, 28, 2) & 0x3FFF};
    } else {
        return "WebP: no picture chunk where its header ends";
    }
    return "";
}

// Width then height at `at`, each `field` bytes long.
std::string fixed_size(Bytes bytes, std::string_view format, std::size_t at, std::size_t field, bool big_endian,
                       DeclaredSize& size)
{
    if (bytes.size() < at + 2 * field) return ends_in_header(format);
    const auto read = [&](std::size_t from) { return big_endian ? be(bytes, from, field) : le(bytes, from, field); };
    size = {read(at), read(at + field)};
    return "";
}

}  // namespace

const PictureFileFormatInfo& format_info(PictureFileFormat format)
{
    // Indexed by the enumerator's value, so the table must list the formats in the enum's order.
    return PICTURE_FILE_FORMATS[static_cast<std::size_t>(format)];
}

std::optional<PictureFileFormat> picture_file_format(std::span<const std::uint8_t> bytes, std::string_view name)
{
    static constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is checked first because std::equal reads eight bytes from `bytes` regardless.
    if (bytes.size() >= 8 && std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), bytes.begin()))
        return PictureFileFormat::png;
    if (starts_with(bytes, 0, "BM")) return PictureFileFormat::bmp;
    if (starts_with(bytes, 0, "GIF87a") || starts_with(bytes, 0, "GIF89a")) return PictureFileFormat::gif;
    if (bytes.size() >= 3 && bytes[0] == 0x0A && bytes[1] <= 5 && bytes[2] == 1) return PictureFileFormat::pcx;
    if (starts_with(bytes, 0, "FORM") && (starts_with(bytes, 8, "ILBM") || starts_with(bytes, 8, "PBM ")))
        return PictureFileFormat::lbm;
    if (starts_with(bytes, 0, "qoif")) return PictureFileFormat::qoi;
    if (starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "WEBP")) return PictureFileFormat::webp;
    if (starts_with(bytes, 0, "gimp xcf ")) return PictureFileFormat::xcf;
    // Last, so that a signature outweighs the name: a PNG called "ship.tga" is still read as PNG.
    if (lower_case(extension_of(name)) == "tga") return PictureFileFormat::tga;
    return std::nullopt;
}

bool has_picture_extension(std::string_view name)
{
    const std::string extension = lower_case(extension_of(name));
    // Goes by the name alone; "shot.IFF" passes through LBM's list.
    return !extension.empty() && std::any_of(std::begin(PICTURE_FILE_FORMATS), std::end(PICTURE_FILE_FORMATS),
                                             [&](const auto& info) { return lists_extension(info, extension); });
}

std::string picture_format_names()
{
    std::string names;
    for (const PictureFileFormatInfo& info : PICTURE_FILE_FORMATS)
        names += (names.empty() ? "" : ", ") + std::string(info.name);
    return names;
}

std::string declared_size(PictureFileFormat format, std::span<const std::uint8_t> bytes, DeclaredSize& size)
{
    switch (format) {
    case PictureFileFormat::bmp: return bmp_size(bytes, size);
    case PictureFileFormat::gif: return gif_size(bytes, size);
    case PictureFileFormat::pcx: return pcx_size(bytes, size);
    case PictureFileFormat::lbm: return lbm_size(bytes, size);
    case PictureFileFormat::tga: return fixed_size(bytes, "TGA", 12, 2, false, size);
    case PictureFileFormat::qoi: return fixed_size(bytes, "QOI", 4, 4, true, size);
    case PictureFileFormat::webp: return webp_size(bytes, size);
    case PictureFileFormat::xcf: return fixed_size(bytes, "XCF", 14, 4, true, size);
    // Leaves the switch for the message below, so a PNG always gets a non-empty answer and `size`
    // stays as it was.
    case PictureFileFormat::png: break;
    }
    return "PNG: its header is libpng's to read";
}

}  // namespace glymr
