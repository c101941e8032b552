/*
 * Builds palette files in memory, writes them to a temporary directory and reads them back by
 * path, with an optional offset after an @. One reference palette is laid out in each format, so
 * the good cases share a single expected result in 8-bit and 6-bit form. The broken cases compare
 * the whole error text, where an empty string means success. The last test goes through the
 * chooser that also knows the built-in palettes, and checks which of two errors a bad argument
 * gets.
 */
#include "palette/palette_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "palette/palettes.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::TempDir;
using testing::write_file;

// Every entry differs, and the 8-bit colours are those of 6-bit ones, so
// that the raw 6-bit form can hold them too.
Palette six_bit_reference()
{
    // Red repeats after 64 entries and blue changes after four, so the pair is unique: entry 6 is
    // {6, 57, 1} and entry 70 is {6, 57, 17}. No component exceeds 63.
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i % 64);
        palette[3 * i + 1] = static_cast<std::uint8_t>(63 - i % 64);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i / 4);
    }
    return palette;
}

// The 8-bit form of the palette above. Tests compare it with the colours read, and the 6-bit form
// with the palette read beside them, so both results of a read are held to one source.
const WideColours REFERENCE = widen_palette(six_bit_reference());

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Lists the first `count` entries, which must not exceed 256. Lines end in CR LF here while the
// hand-written broken files below use a bare LF, so the reader meets both.
std::string jasc_text(const WideColours& colours, int count)
{
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) {
        const auto at = 3 * static_cast<std::size_t>(i);
        text += std::to_string(colours[at]) + " " + std::to_string(colours[at + 1]) + " " +
                std::to_string(colours[at + 2]) + "\r\n";
    }
    return text;
}

std::string gimp_text(const WideColours& colours, int count)
{
    std::string text = "GIMP Palette\nName: Reference\nColumns: 16\n#\n";
    for (int i = 0; i < count; ++i) {
        const auto at = 3 * static_cast<std::size_t>(i);
        char line[64];
        // The longest line, with three-digit numbers throughout, takes 22 characters, well inside
        // the buffer.
        std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %d\n", colours[at], colours[at + 1], colours[at + 2], i);
        text += line;
    }
    return text;
}

// A bare colour table without header or marker. It serves the 6-bit and the 8-bit palette alike,
// so a reader has nothing but the length and the values to go by.
Bytes raw(const std::array<std::uint8_t, PALETTE_BYTES>& colours) { return Bytes(colours.begin(), colours.end()); }

// Adds four bytes to the 768: the count with its high byte first, then two of 0xFF. A count of 256
// gives 1, 0 and 257 gives 1, 1. The table itself keeps its full length whatever the count, so a
// file of 2 colours still carries bytes for the others, which the reader has to ignore.
Bytes act_with_trailer(const WideColours& colours, int count)
{
    Bytes bytes = raw(colours);
    for (const int byte : {count >> 8, count & 0xFF, 0xFF, 0xFF}) bytes.push_back(static_cast<std::uint8_t>(byte));
    return bytes;
}

// PNG stores its numbers with the high byte first. The cast keeps the low eight bits of each
// shifted value, so 600 becomes 0, 0, 2, 0x58.
void put_be32(Bytes& bytes, std::uint32_t value)
{
    for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk is a length, a four-letter type, the data and a checksum. The length counts the data
// alone, while the checksum covers type and data, so those two are joined before it is computed.
// `type` must have at least four characters.
void put_chunk(Bytes& png, const char* type, const Bytes& data)
{
    put_be32(png, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put_be32(png, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// The defaults describe a valid indexed picture of one pixel with a full palette. Tests name just
// the members they change, and such designated initialisers must follow the order of declaration.
struct PngPlan {
    int colour_type = 3;  // 3 indexed, 2 truecolour
    // Colours written to the palette chunk, at most 256; without effect unless the picture is
    // indexed.
    int entries = 256;
    std::uint32_t side = 1;     // width and height
    std::size_t extra = 0;      // bytes of a private chunk before the palette
};

// A PNG laid out chunk by chunk; random pixels keep a large one large.
Bytes png_file(const WideColours& colours, const PngPlan& plan)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_be32(header, plan.side);
    put_be32(header, plan.side);
    // After the size come the bit depth, the colour type and zeros for compression, filter and
    // interlace, which makes 13 bytes of header data.
    for (const int byte : {8, plan.colour_type, 0, 0, 0}) header.push_back(static_cast<std::uint8_t>(byte));
    put_chunk(png, "IHDR", header);
    // The lower-case first letter marks the chunk as one a PNG reader may skip, so it moves the
    // palette further into the file without making the file invalid.
    if (plan.extra > 0) put_chunk(png, "prIv", Bytes(plan.extra, 'x'));
    if (plan.colour_type == 3) put_chunk(png, "PLTE", Bytes(colours.begin(), colours.begin() + 3 * plan.entries));
    // Each row begins with a filter byte, followed by one byte a pixel when indexed and three when
    // truecolour. A side of 600 gives rows of 601 bytes and 360600 bytes in all, beyond the 262144
    // read of a palette file. That picture must still be accepted, since its palette lies near the
    // start.
    const std::size_t row = plan.side * (plan.colour_type == 3 ? 1 : 3) + 1;
    Bytes pixels(row * plan.side);
    std::uint32_t noise = 1;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // A fixed starting value makes the file the same on each run. The top byte is used because
        // the low bits of such a generator repeat after short periods.
        noise = noise * 1103515245u + 12345u;
        // The first byte of a row is its filter type, and 0 means that the pixels are stored
        // unfiltered.
        pixels[i] = i % row == 0 ? 0 : static_cast<std::uint8_t>(noise >> 24);
    }
    // zlib needs room for the worst case, then writes the real size back into `packed_size`. The
    // buffer is cut to that size, or the chunk would carry unused bytes after the compressed data.
    uLongf packed_size = compressBound(static_cast<uLong>(pixels.size()));
    Bytes packed(packed_size);
    compress(packed.data(), &packed_size, pixels.data(), static_cast<uLong>(pixels.size()));
    packed.resize(packed_size);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", {});
    return png;
}

// 768 bytes of `inside` at offset 1000 of a file with other bytes around.
Bytes embedded(const Bytes& inside)
{
    // The two fillers differ from each other and exceed 63, so a read that begins too early or too
    // late picks up bytes that the reference does not hold there.
    Bytes bytes(1000 + inside.size() + 500, 0xDD);
    std::fill_n(bytes.begin(), 1000, 0xEE);
    std::copy(inside.begin(), inside.end(), bytes.begin() + 1000);
    return bytes;
}

// The test for short files leaves `suffix` and `name` empty, as it passes the bare path and does
// not check the name.
struct Case {
    const char* format;
    const char* file;
    Bytes bytes;
    std::string suffix;  // added to the argument after the file's path
    std::string name;    // the name the palette is shown by
};

TEST(PaletteFile, EveryFormatGivesTheSameColours)
{
    // The two raw cases share name and length, so their values must tell them apart: the 6-bit
    // table stays at 63 or below while the 8-bit one reaches 255. The two offsets are the same
    // place, since 0x3e8 is 1000. In the last case the name gains the word "file", which keeps it
    // distinct from the built-in palette wc2.
    const std::vector<Case> cases = {
        {"JASC-PAL", "game.pal", bytes_of(jasc_text(REFERENCE, 256)), "", "game.pal"},
        {"GIMP", "game.gpl", bytes_of(gimp_text(REFERENCE, 256)), "", "game.gpl"},
        {"Adobe, 768 bytes", "game.act", raw(REFERENCE), "", "game.act"},
        {"Adobe, 772 bytes", "game.act", act_with_trailer(REFERENCE, 256), "", "game.act"},
        {"raw 8-bit", "game.raw", raw(REFERENCE), "", "game.raw"},
        {"raw 6-bit", "game.raw", raw(six_bit_reference()), "", "game.raw"},
        {"indexed PNG", "game.png", png_file(REFERENCE, {}), "", "game.png"},
        {"indexed PNG larger than a palette file", "big.png", png_file(REFERENCE, {.side = 600}), "", "big.png"},
        {"offset, decimal", "GAME.DAT", embedded(raw(REFERENCE)), "@1000", "GAME.DAT@1000"},
        {"offset, hex, 6-bit", "GAME.DAT", embedded(raw(six_bit_reference())), "@0x3e8", "GAME.DAT@0x3e8"},
        {"a file named as a built-in palette", "wc2", raw(REFERENCE), "", "file wc2"},
    };
    for (const Case& c : cases) {
        // Several cases use the same file name, so each gets a directory of its own.
        TempDir dir;
        write_file(dir / c.file, c.bytes);
        PosixFileSystem fs;
        PaletteChoice chosen;
        EXPECT_EQ(read_palette_file((dir / c.file).string() + c.suffix, fs, chosen), "") << c.format;
        EXPECT_EQ(chosen.colours, REFERENCE) << c.format;
        EXPECT_EQ(chosen.palette, six_bit_reference()) << c.format;
        EXPECT_EQ(chosen.name, c.name) << c.format;
    }
}

TEST(PaletteFile, EntriesAFileDoesNotListStayBlack)
{
    const std::vector<Case> cases = {
        {"JASC-PAL", "short.pal", bytes_of(jasc_text(REFERENCE, 2)), "", ""},
        {"GIMP", "short.gpl", bytes_of(gimp_text(REFERENCE, 2)), "", ""},
        {"Adobe", "short.act", act_with_trailer(REFERENCE, 2), "", ""},
        {"PNG", "short.png", png_file(REFERENCE, {.entries = 2}), "", ""},
    };
    WideColours expected{};
    // Two entries are six bytes; the rest of `expected` keeps the zeros it was initialised with.
    std::copy_n(REFERENCE.begin(), 6, expected.begin());
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / c.file, c.bytes);
        PosixFileSystem fs;
        PaletteChoice chosen;
        EXPECT_EQ(read_palette_file((dir / c.file).string(), fs, chosen), "") << c.format;
        EXPECT_EQ(chosen.colours, expected) << c.format;
    }
}

// The first loop proves that widening loses nothing for the 64 possible 6-bit values. The second
// covers bytes that no 6-bit value widens to: 3 is closer to 4 than to 0 and must give 1, so
// dropping the low two bits would not do, and the tie at 2 goes down.
TEST(PaletteFile, EightBitColoursNarrowToTheNearestAndBackExactly)
{
    for (int six = 0; six < 64; ++six)
        EXPECT_EQ(narrow_component(widen_component(static_cast<std::uint8_t>(six))), six) << six;
    // 2 lies halfway between 0 and the 4 that 1 widens to.
    const std::vector<std::pair<int, int>> nearest = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {129, 32}, {254, 63}, {255, 63}};
    for (const auto& [eight, six] : nearest)
        EXPECT_EQ(narrow_component(static_cast<std::uint8_t>(eight)), six) << eight;
}

// The part after the @ would pass as an offset, yet a file of the full name exists and has to win.
// Splitting first would look for a file called "pal".
TEST(PaletteFile, NamesAFileThatHoldsAnAtSignWhole)
{
    TempDir dir;
    write_file(dir / "pal@768", raw(REFERENCE));
    PosixFileSystem fs;
    PaletteChoice chosen;
    EXPECT_EQ(read_palette_file((dir / "pal@768").string(), fs, chosen), "");
    EXPECT_EQ(chosen.name, "pal@768");
    EXPECT_EQ(chosen.colours, REFERENCE);
}

struct Broken {
    // Shown when a case fails, but also compared by the test: the text "missing" is what keeps the
    // file from being written.
    const char* what;
    Bytes bytes;  // written to the file "broken" unless `folder`
    std::string suffix;
    std::string message;  // after the path and ": "
    bool folder = false;
};

TEST(PaletteFile, EachKindOfBrokenFileIsNamedWithWhatIsWrong)
{
    Bytes bad_crc = png_file(REFERENCE, {});
    // The signature takes bytes 0 to 7, the chunk's length and type 8 to 15, its data 16 to 28 and
    // its checksum 29 to 32. Byte 30 is therefore part of the stored checksum, and the header data
    // stays valid.
    bad_crc[30] ^= 1;  // inside the header chunk
    Bytes cut_png = png_file(REFERENCE, {});
    // The first 33 bytes are the signature and the whole header chunk. The seven after them are
    // the palette chunk's length and three letters of its type, so the file ends inside a chunk's
    // opening.
    cut_png.resize(40);
    // Announces four colours and lists two.
    const std::string two_colours = "JASC-PAL\n0100\n4\n1 2 3\n4 5 6\n";
    // Sizes and offsets sit right at their limits: 767 bytes is one short of a table,
    // MAX_PALETTE_FILE_BYTES + 1 is one too many, and offset 1333 in a file of 2100 leaves 767. In
    // the control character case the message shows the escape as '?' and cuts the word after 16
    // characters, so text from a file cannot steer the terminal it is printed on.
    const std::vector<Broken> cases = {
        {"missing", {}, "", "cannot be opened (missing, unreadable or not a regular file)", false},
        {"a folder", {}, "", "cannot be opened (missing, unreadable or not a regular file)", true},
        {"empty", {}, "",
         "not a palette file: 0 bytes, neither JASC-PAL, GIMP, an indexed PNG nor a colour table of 768 or 772 bytes"},
        {"one byte short", Bytes(767, 1), "",
         "not a palette file: 767 bytes, neither JASC-PAL, GIMP, an indexed PNG nor a colour table of 768 or 772 "
         "bytes"},
        {"too large", Bytes(MAX_PALETTE_FILE_BYTES + 1, 1), "",
         "larger than 262144 bytes, too large for a palette file (FILE@OFFSET reads 768 bytes inside a larger file)"},
        {"JASC version", bytes_of("JASC-PAL\n0200\n1\n0 0 0\n"), "", "line 2: version '0200'; only 0100 is known"},
        {"JASC magic with more", bytes_of("JASC-PALETTE\n0100\n1\n0 0 0\n"), "",
         "line 1: the first line must be JASC-PAL alone"},
        {"JASC no count", bytes_of("JASC-PAL\n0100\n"), "", "ends before its number of colours"},
        {"JASC count 0", bytes_of("JASC-PAL\n0100\n0\n"), "", "line 3: the number of colours '0' is not 1..256"},
        {"JASC count 257", bytes_of("JASC-PAL\n0100\n257\n"), "", "line 3: the number of colours '257' is not 1..256"},
        {"JASC too few colours", bytes_of(two_colours), "", "ends after 2 of its 4 colours"},
        {"JASC component 256", bytes_of("JASC-PAL\n0100\n1\n1 256 3\n"), "",
         "line 4: '256' is not a colour component 0..255"},
        {"JASC two components", bytes_of("JASC-PAL\n0100\n1\n1 2\n"), "",
         "line 4: a colour line holds red, green and blue, found 2 values"},
        {"JASC four components", bytes_of("JASC-PAL\n0100\n1\n1 2 3 4\n"), "",
         "line 4: a colour line holds red, green and blue, found 4 values"},
        {"GIMP no colours", bytes_of("GIMP Palette\nName: none\n# nothing\n"), "", "lists no colours"},
        {"GIMP 257 colours", bytes_of(gimp_text(REFERENCE, 256) + "1 2 3 one more\n"), "",
         "line 261: more than 256 colours"},
        {"GIMP control characters", bytes_of("GIMP Palette\n\x1b[31mred-and-much-longer 0 0 x\n"), "",
         "line 2: '?[31mred-and-muc...' is not a colour component 0..255"},
        {"GIMP negative", bytes_of("GIMP Palette\n-1 0 0\n"), "", "line 2: '-1' is not a colour component 0..255"},
        {"Adobe count 0", act_with_trailer(REFERENCE, 0), "", "an Adobe colour table of 0 colours (1..256)"},
        {"Adobe count 257", act_with_trailer(REFERENCE, 257), "", "an Adobe colour table of 257 colours (1..256)"},
        {"truecolour PNG", png_file(REFERENCE, {.colour_type = 2}), "",
         "the PNG holds no palette of its own: it is not an indexed picture"},
        {"PNG cut short", cut_png, "", "the PNG ends before its pixels begin"},
        {"PNG with a bad checksum", bad_crc, "", "not a readable PNG (IHDR: CRC error)"},
        {"PNG palette beyond the part read", png_file(REFERENCE, {.extra = MAX_PALETTE_FILE_BYTES}), "",
         "the PNG's chunks before its pixels run past its first 262144 bytes, all that is read of a palette file"},
        {"offset past the end", Bytes(2100, 1), "@2000", "offset 2000 leaves fewer than 768 bytes in a file of 2100"},
        {"offset one byte short", Bytes(2100, 1), "@1333", "offset 1333 leaves fewer than 768 bytes in a file of 2100"},
    };
    for (const Broken& c : cases) {
        TempDir dir;
        const std::filesystem::path path = dir / "broken";
        // A folder exists but is no regular file, so it shares its message with the missing one.
        if (c.folder)
            std::filesystem::create_directory(path);
        else if (std::string(c.what) != "missing")
            write_file(path, c.bytes);
        PosixFileSystem fs;
        PaletteChoice chosen;
        // The expected message begins with the path alone; an offset given in `suffix` is not
        // repeated there.
        EXPECT_EQ(read_palette_file(path.string() + c.suffix, fs, chosen), path.string() + ": " + c.message)
            << c.what;
    }
}

// What programs are given after --palette: a file that exists, followed by
// an @ and no offset, is refused as that, never as a file that is missing.
TEST(ChoosePalette, NamesABadOffsetAsOne)
{
    TempDir dir;
    write_file(dir / "GAME.DAT", embedded(raw(REFERENCE)));
    std::filesystem::create_directory(dir / "FOLDER");
    const std::string game = (dir / "GAME.DAT").string();
    // Begins with the quote that closes the offending text, since each case puts its own @ part in
    // front.
    const std::string rule =
        "' is not an offset: FILE@OFFSET counts the bytes from the start of FILE, in decimal or "
        "in hex after 0x";
    const std::string missing =
        ": no such file, and not one of the built-in palettes " + std::string(BUILT_IN_PALETTE_NAMES);
    // The first five have an existing file before the @, so the offset is blamed; twenty nines are
    // more than 64 bits can hold. The last two have no such file: NONE.DAT does not exist, and
    // FOLDER, which does, is a directory. Their whole text is then reported as a missing name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {game + "@-1", game + ": '@-1" + rule},
        {game + "@99999999999999999999", game + ": '@99999999999999999999" + rule},
        {game + "@0x", game + ": '@0x" + rule},
        {game + "@", game + ": '@" + rule},
        {game + "@\x1b[2J", game + ": '@?[2J" + rule},
        {(dir / "NONE.DAT@-1").string(), (dir / "NONE.DAT@-1").string() + missing},
        {(dir / "FOLDER@x/GAME.DAT").string(), (dir / "FOLDER@x/GAME.DAT").string() + missing},
    };
    for (const auto& [text, message] : cases) {
        PosixFileSystem fs;
        PaletteChoice chosen;
        EXPECT_EQ(choose_palette(text, fs, chosen), message) << text;
    }
}

}  // namespace
}  // namespace glymr
