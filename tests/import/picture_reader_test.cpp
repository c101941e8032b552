/*
 * Turns small picture files into RGBA pixels, palette indices or a refusal, and checks the result.
 * PNGs are made by write_png, a BMP by the exporter's encoder, and the headers of the other
 * formats are spelled out in bytes. Each input goes through read_picture, which returns an empty
 * string on success and the reason otherwise. The case tables also go through read_picture_size
 * with only a file's first bytes, and both routes must agree on what the header shows.
 */
#include "import/picture_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include "export/bmp_picture.h"
#include "import/png_write.h"
#include "support/test_support.h"

namespace glymr::testing {
namespace {

using Rgba = std::vector<std::uint8_t>;

struct PngCase {
    std::string name;
    PngLayout layout;
    Rgba expected;                    // 8-bit RGBA of each pixel
    std::vector<std::uint8_t> indices;  // palette pictures only
};

Bytes written(const PngLayout& layout)
{
    TempDir dir;
    write_png(dir / "p.png", layout);
    return read_file(dir / "p.png");
}

// Interlacing stays off and the palette empty until the helpers below set them. The rows must fill
// the height exactly, since write_png derives the row length from their size.
PngLayout layout(std::uint32_t width, std::uint32_t height, int colour_type, int bit_depth, Bytes rows)
{
    PngLayout s;
    s.width = width;
    s.height = height;
    s.colour_type = colour_type;
    s.bit_depth = bit_depth;
    s.rows = std::move(rows);
    return s;
}

// alpha may be shorter than the palette: the entries left over are opaque. Palette2Bits gives
// three values for four entries, so its last colour has alpha 255.
PngLayout with_palette(PngLayout s, Bytes palette, Bytes alpha = {})
{
    s.palette = std::move(palette);
    s.alpha = std::move(alpha);
    return s;
}

PngLayout interlaced(PngLayout s)
{
    s.interlaced = true;
    return s;
}

// Four pixels: a colour, a transparent one, a half transparent white, another colour.
const Rgba FOUR{10, 20, 30, 255, 0, 0, 0, 0, 255, 255, 255, 128, 1, 2, 3, 255};

// Grey1: 0xB0 is 1011 0000, so four one-bit pixels read white, black, white, white. Grey4: 0x8F
// holds 8 and 15, which times 17 are 0x88 and 0xFF. Palette2Bits: 0x1B is 00 01 10 11, the indices
// 0 to 3. Rgba16 doubles each byte of FOUR, so its high bytes are FOUR again. FOUR must stay above
// this table, because globals are initialised in the order they are written here.
const std::vector<PngCase> CASES{
    {"Rgba8", layout(4, 1, PNG_COLOR_TYPE_RGBA, 8, FOUR), FOUR, {}},
    {"Rgba16",
     layout(4, 1, PNG_COLOR_TYPE_RGBA, 16, {10, 10, 20, 20, 30, 30, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0,
                                          255, 255, 255, 255, 255, 255, 128, 128, 1, 1, 2, 2, 3, 3, 255, 255}),
     FOUR, {}},
    {"Rgb8", layout(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 1, 2, 3}), {10, 20, 30, 255, 1, 2, 3, 255}, {}},
    {"Grey1", layout(4, 1, PNG_COLOR_TYPE_GRAY, 1, {0xB0}),
     {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}, {}},
    {"Grey4", layout(2, 1, PNG_COLOR_TYPE_GRAY, 4, {0x8F}), {0x88, 0x88, 0x88, 255, 255, 255, 255, 255}, {}},
    {"Grey16", layout(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0x40, 0x40}), {0x40, 0x40, 0x40, 255}, {}},
    {"GreyAlpha8", layout(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 0, 9, 255}), {7, 7, 7, 0, 9, 9, 9, 255}, {}},
    {"Palette2Bits",
     with_palette(layout(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x1B}), {10, 20, 30, 0, 0, 0, 255, 255, 255, 1, 2, 3},
                  {255, 0, 128}),
     FOUR, {0, 1, 2, 3}},
    {"Palette8Interlaced",
     interlaced(with_palette(layout(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {1, 0, 0, 1}), {10, 20, 30, 1, 2, 3})),
     {1, 2, 3, 255, 10, 20, 30, 255, 10, 20, 30, 255, 1, 2, 3, 255}, {1, 0, 0, 1}},
    {"Rgba8Interlaced", interlaced(layout(2, 2, PNG_COLOR_TYPE_RGBA, 8, Rgba(FOUR))), FOUR, {}},
};

class PngReading : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngReading, GivesEightBitRgbaAndTheIndicesOfAnIndexedPicture)
{
    const PngCase& c = GetParam();
    ReadPicture picture;
    ASSERT_EQ(read_picture(written(c.layout), "p.png", picture), "");
    EXPECT_EQ(picture.width, static_cast<std::int32_t>(c.layout.width));
    EXPECT_EQ(picture.height, static_cast<std::int32_t>(c.layout.height));
    EXPECT_EQ(picture.rgba, c.expected);
    EXPECT_EQ(picture.indexed, !c.indices.empty());
    EXPECT_EQ(picture.indices, c.indices);
}

// What the importer pays for before it decodes anything.
TEST_P(PngReading, TheHeaderAloneGivesTheSize)
{
    const Bytes bytes = written(GetParam().layout);
    // first() may not ask for more than the file holds, and a longer file shows that the rest was
    // not needed.
    ASSERT_GT(bytes.size(), PICTURE_HEADER_BYTES);
    PictureSize size;
    ASSERT_EQ(read_picture_size(std::span(bytes).first(PICTURE_HEADER_BYTES), "p.png", size), "");
    EXPECT_EQ(size, (PictureSize{static_cast<std::int32_t>(GetParam().layout.width),
                                 static_cast<std::int32_t>(GetParam().layout.height)}));
}

INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngReading, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PngCase>& info) { return info.param.name; });

// Holds the indices 1 to 6. A row of 3 pixels is padded to 4 bytes in the file, which the users of
// this function count on.
Bytes bmp_of_two_rows()
{
    SpritePicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels = {1, 2, 3, 4, 5, 6};
    picture.drawn.assign(6, 1);
    WideColours colours{};
    // With three bytes per entry, i / 3 makes entry n the grey n, n, n: bytes 6, 7 and 8 are all
    // 2.
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>(i / 3);
    const std::string bmp = encode_bmp_picture(picture, colours, 1, 0);
    return Bytes(bmp.begin(), bmp.end());
}

TEST(BmpReading, ReadsTheExportersBmpBottomUpAndATopDownOne)
{
    const Bytes bottom_up = bmp_of_two_rows();
    Bytes top_down = bottom_up;
    // Height -2, and the two stored rows (4 bytes each with padding) swapped.
    top_down[22] = 0xFE, top_down[23] = top_down[24] = top_down[25] = 0xFF;
    // The pixels are the last 2 x 4 bytes: the row 4, 5, 6 first, then 1, 2, 3, each with its
    // padding.
    const std::size_t pixels_at = bottom_up.size() - 8;
    std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(pixels_at), 4, top_down.end() - 4);
    std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(pixels_at + 4), 4, top_down.end() - 8);
    for (const Bytes& bytes : {bottom_up, top_down}) {
        ReadPicture picture;
        ASSERT_EQ(read_picture(bytes, "p.bmp", picture), "");
        EXPECT_TRUE(picture.indexed);
        EXPECT_EQ(picture.indices, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(picture.palette.size(), 768u);
        EXPECT_EQ(std::vector<std::uint8_t>(picture.rgba.begin() + 4, picture.rgba.begin() + 8),
                  (std::vector<std::uint8_t>{2, 2, 2, 255}));
    }
}

struct BrokenCase {
    std::string name;
    Bytes bytes;
    std::string message;
    bool in_header = false;  // the header alone shows it
};

// The signature takes 8 bytes and the IHDR chunk 25, together 33. Keeping 32 thus loses the last
// byte of the checksum, while 50 ends inside the pixel data.
Bytes png_cut(std::size_t keep)
{
    Bytes bytes = written(layout(4, 1, PNG_COLOR_TYPE_RGBA, 8, FOUR));
    bytes.resize(keep);
    return bytes;
}

// 8192 x 4096 pixels, twice the most the importer takes, at one bit each.
Bytes png_too_large() { return written(layout(8192, 4096, PNG_COLOR_TYPE_GRAY, 1, Bytes(1024 * 4096, 0))); }

// The offset must lie inside the file. Offset 21 is the highest byte of the little-endian width,
// so 0x7F there turns 3 into 0x7F000003, which is 2130706435.
Bytes bmp_with(std::size_t at, std::uint8_t value)
{
    Bytes bytes = bmp_of_two_rows();
    bytes[at] = value;
    return bytes;
}

// Offset 12, after the signature and a length, starts the first chunk's type. Offset 29 is 8 + 4 +
// 4 + 13, the first byte of its checksum.
Bytes png_with(std::size_t at, std::uint8_t value)
{
    Bytes bytes = written(layout(4, 1, PNG_COLOR_TYPE_RGBA, 8, FOUR));
    bytes[at] = value;
    return bytes;
}

std::vector<BrokenCase> broken_pictures()
{
    Bytes palette_short = written(with_palette(layout(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}), {9, 9, 9}));
    Bytes bmp_cut = bmp_of_two_rows();
    // Leaves one byte of the last stored row, while the header still promises 3 x 2 pixels.
    bmp_cut.resize(bmp_cut.size() - 3);
    return {
        {"Empty", {}, "not a picture in a format read here (PNG, BMP, GIF, PCX, LBM, TGA, QOI, WebP, XCF)", true},
        {"PngCutInItsHeader", png_cut(32), "PNG: ", true},
        {"PngIhdrChecksum", png_with(29, 0), "PNG: IHDR: CRC error", true},
        {"PngFirstChunkNotIhdr", png_with(12, 'X'), "PNG: ", true},
        {"PngCutInItsPixels", png_cut(50), "PNG: "},
        {"PngTooLarge", png_too_large(), "too large", true},
        {"PaletteEntryMissing", palette_short, "palette entry 1"},
        {"BmpCut", bmp_cut, "BMP: Error reading"},
        {"BmpTooWide", bmp_with(21, 0x7F), "BMP: its header gives it 2130706435 x 2 pixels, beyond the 16777216",
         true},
    };
}

TEST(BrokenPictures, AreRefusedWithTheReason)
{
    for (const BrokenCase& c : broken_pictures()) {
        SCOPED_TRACE(c.name);
        ReadPicture picture;
        // The name says BMP for each case, yet a damaged PNG must be reported as PNG: the content
        // decides, not the extension.
        const std::string problem = read_picture(c.bytes, "p.bmp", picture);
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
    }
}

// The literal's bytes, zeros among them, then `rest`.
template <std::size_t N>
Bytes text_then(const char (&text)[N], Bytes rest)
{
    // N counts the literal's closing zero, which N - 1 drops. A plain char pointer would not carry
    // the length past the inner zeros.
    Bytes bytes(text, text + N - 1);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Headers that declare more pixels than a picture may have, in files of a
// few dozen bytes: each is refused before SDL_image allocates what it says.
// GIF, the first frame's size behind an extension block; LBM, BMHD behind
// another chunk.
TEST(HostileHeaders, AreRefusedBeforeAnyPixelIsDecoded)
{
    // The 1 x 1 screen is within the limit, so the refusal has to come from the frame's own size.
    const Bytes gif = text_then("GIF89a", {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,  // 1 x 1 screen, no table
                                           0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00,  // an extension
                                           0x2C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x00});
    // 4096 x 4097 is 16781312 pixels, one row above the limit of 16777216. The literal is split
    // before abc because those letters are hex digits and would join the escape. ANNO's 3 bytes
    // take one of padding, which the search for BMHD must skip.
    const Bytes lbm = text_then("FORM\0\0\0\x30ILBMANNO\0\0\0\x03" "abc\0BMHD\0\0\0\x14\x10\0\x10\x01",
                                Bytes(20, 0));
    Bytes pcx(128, 0);
    // Bytes 8 to 11 give the last column and row, so the width is 65535 - 0 + 1 = 65536.
    pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[8] = pcx[9] = pcx[10] = pcx[11] = 0xFF;
    Bytes tga(18, 0);
    tga[2] = 2, tga[12] = tga[13] = tga[14] = tga[15] = 0xFF, tga[16] = 32;
    // In 32 bits 65536 x 65536 would wrap to 0 and the QOI's 65536 x 65537 to 65536, both under
    // the limit, so the size check must not multiply that narrowly. VP8X and VP8L store each side
    // less one, so 0x3FFF means 16384; VP8 stores it as it is, 16383.
    const std::vector<BrokenCase> cases{
        {"Gif", gif, "GIF: its header gives it 65535 x 65535 pixels"},
        {"GifWithNoPicture", text_then("GIF89a", {1, 0, 1, 0, 0, 0, 0, 0x21, 0xFE, 0x02, 'h', 'i', 0x00, 0x3B}),
         "GIF: no picture before the file ends"},
        {"Lbm", lbm, "LBM: its header gives it 4096 x 4097 pixels"},
        {"LbmWithoutBmhd", text_then("FORM\0\0\0\x0cILBMBODY\0\0\0\0", {}), "LBM: no BMHD chunk"},
        {"Pcx", pcx, "PCX: its header gives it 65536 x 65536 pixels"},
        {"Tga", tga, "TGA: its header gives it 65535 x 65535 pixels"},
        {"Qoi", text_then("qoif\x00\x01\x00\x00\x00\x01\x00\x01\x04\x00", Bytes(8, 0)),
         "QOI: its header gives it 65536 x 65537 pixels"},
        {"WebpVp8x", text_then("RIFF\x16\0\0\0WEBPVP8X\x0a\0\0\0\x10\0\0\0\xff\x3f\0\xff\x3f\0", {}),
         "WebP: its header gives it 16384 x 16384 pixels"},
        {"WebpVp8l", text_then("RIFF\x16\0\0\0WEBPVP8L\x0a\0\0\0\x2f\xff\xff\xff\x0f", Bytes(5, 0)),
         "WebP: its header gives it 16384 x 16384 pixels"},
        {"WebpVp8", text_then("RIFF\x16\0\0\0WEBPVP8 \x0a\0\0\0\0\0\0\x9d\x01\x2a\xff\x3f\xff\x3f", {}),
         "WebP: its header gives it 16383 x 16383 pixels"},
        {"Xcf", text_then("gimp xcf file", {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}),
         "XCF: its header gives it 65536 x 65536 pixels"},
        {"XcfCutInItsHeader", text_then("gimp xcf file", {0, 0, 1}), "XCF: the file ends inside its header"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReadPicture picture;
        const std::string problem = read_picture(c.bytes, "p.tga", picture);
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        // The header read before decoding refuses it in the same words.
        const std::span<const std::uint8_t> front =
            std::span(c.bytes).first(std::min(c.bytes.size(), PICTURE_HEADER_BYTES));
        // Some formats may need more than the usual first bytes; a file shorter than the number
        // asked for is passed whole.
        const std::size_t needed = std::min(c.bytes.size(), picture_header_bytes(front, "p.tga"));
        PictureSize size;
        EXPECT_EQ(read_picture_size(std::span(c.bytes).first(needed), "p.tga", size), problem);
    }
}

// A GIF whose first frame (1 x 1, as its header says) cannot be decoded,
// with a 0x2C byte behind it that SDL_image then reads as a frame of
// 65535 x 65535 pixels: refused, without the decoder allocating 4 GiB.
TEST(HostileHeaders, AFrameBehindOneThatCannotBeDecodedIsNeverAllocated)
{
    // The first frame's 1 x 1 is within the limit, so its size alone gives no reason to refuse the
    // file.
    const Bytes gif = text_then("GIF89a", {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,  // 1 x 1 screen, no table
                                           0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
                                           78, 0x01, 0x00, 0x00,  // a code size no GIF has
                                           0x2C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                                           0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B});
    ReadPicture picture;
    EXPECT_NE(read_picture(gif, "p.gif", picture), "");
}

// The header alone refuses what is wrong in it, as the whole picture's
// reading does, and nothing that lies behind it.
TEST(BrokenPictures, AreRefusedFromTheirHeaderWhereItShowsWhy)
{
    for (const BrokenCase& c : broken_pictures()) {
        SCOPED_TRACE(c.name);
        PictureSize size;
        const std::string problem =
            read_picture_size(std::span(c.bytes).first(std::min(c.bytes.size(), PICTURE_HEADER_BYTES)), "p.bmp", size);
        // Damage behind the header must not be reported here: BmpCut still gives its size and an
        // empty string.
        if (c.in_header)
            EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        else
            EXPECT_EQ(problem, "");
    }
}

}  // namespace
}  // namespace glymr::testing
