#pragma once
// The picture formats the importer reads, each told by its first bytes (TGA,
// which has none of its own, by its name's extension), and the size each
// declares in its header, read before a single pixel is decoded so that a
// hostile header is refused before the decoder allocates what it says.
//
// Where each header declares the size the decoder allocates (LE / BE: little-
// and big-endian; offsets from the file's start unless said). PNG is read by
// libpng, whose own header read is checked before any row is.
//
//   BMP   "BM"; +14 header length u32 LE; 12 (OS/2): +18 width, +20 height u16 LE;
//         otherwise +18 width, +22 height i32 LE, a negative height stored top-down
//   GIF   "GIF87a" or "GIF89a"; +10 flags, bit 7: a global colour table of
//         3 << (flags & 7) + 1 bytes from +13; then blocks: 0x21 label, sub-blocks
//         (a length byte, that many bytes) up to a length 0; the first 0x2C image
//         descriptor: +5 width, +7 height u16 LE (the first frame, the one read)
//   PCX   0x0A, version 0..5, encoding 1; +4 xmin, +6 ymin, +8 xmax, +10 ymax u16 LE
//   LBM   "FORM", +4 length, +8 "ILBM" or "PBM "; chunks from +12: +0 name, +4 length
//         u32 BE, the data padded to an even length; in "BMHD" +0 width, +2 height
//         u16 BE (SDL_image's rows come rounded up to 16 pixels)
//   TGA   +12 width, +14 height u16 LE
//   QOI   "qoif"; +4 width, +8 height u32 BE
//   WebP  "RIFF", +8 "WEBP", +12 the first chunk's name: "VP8X": +24 width - 1,
//         +27 height - 1 u24 LE; "VP8L": +20 0x2F, +21 u32 LE of width - 1 in bits
//         0..13 and height - 1 in bits 14..27; "VP8 ": +26 width, +28 height, the
//         low 14 bits of u16 LE
//   XCF   "gimp xcf "; +14 width, +18 height u32 BE
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glymr {

enum class PictureFileFormat { png, bmp, gif, pcx, lbm, tga, qoi, webp, xcf };

struct PictureFileFormatInfo {
    PictureFileFormat format;
    std::string_view name;        // as messages give it; SDL_image takes it, in any case, as the type
    std::string_view extensions;  // the names' extensions, lower case, separated by spaces
};

inline constexpr PictureFileFormatInfo PICTURE_FILE_FORMATS[] = {
    {PictureFileFormat::png, "PNG", "png"},   {PictureFileFormat::bmp, "BMP", "bmp"},
    {PictureFileFormat::gif, "GIF", "gif"},   {PictureFileFormat::pcx, "PCX", "pcx"},
    {PictureFileFormat::lbm, "LBM", "lbm ilbm iff"},
    {PictureFileFormat::tga, "TGA", "tga"},   {PictureFileFormat::qoi, "QOI", "qoi"},
    {PictureFileFormat::webp, "WebP", "webp"}, {PictureFileFormat::xcf, "XCF", "xcf"},
};

const PictureFileFormatInfo& format_info(PictureFileFormat format);

// The format of a picture file of that name beginning with `bytes`: by its
// signature, else (TGA) by its extension. Empty when it is none the
// importer reads.
std::optional<PictureFileFormat> picture_file_format(std::span<const std::uint8_t> bytes, std::string_view name);

// Whether `name` ends in the extension of a format the importer reads, in
// any case.
bool has_picture_extension(std::string_view name);

// "PNG, BMP, GIF, ...": every format read, for the messages.
std::string picture_format_names();

struct DeclaredSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Empty with `size` filled from the header of `bytes`, a picture of
// `format`, any but PNG; otherwise what is wrong with the header. The work grows at most
// with the bytes before the size (GIF's extension blocks, LBM's chunks).
std::string declared_size(PictureFileFormat format, std::span<const std::uint8_t> bytes, DeclaredSize& size);

}  // namespace glymr
