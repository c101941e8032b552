// Writes the seed corpus of every fuzz target into the folder named first on
// the command line: small files laid out as the real containers are, and
// sprite records of both row kinds, each behind the setting bytes its target
// reads, and a palette file of every kind the palette reader knows. Given a
// second folder, the sample data files in it (build/samples),
// whole and their first sprites, are seeds as well.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/container_writer.h"
#include "data/directory.h"
#include "data/format.h"
#include "render/sprite_encoder.h"

namespace {

using glymr::ByteString;
namespace fs = std::filesystem;

// A width x height picture in which `shade` picks the index of each pixel
// (0 leaves it out): stripes give the runs of run-encoded rows, noise plain rows.
template <typename Shade>
ByteString sprite(std::int32_t width, std::int32_t height, Shade shade)
{
    glymr::IndexedPicture picture = glymr::blank_picture(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            picture.pixels[static_cast<std::size_t>(y * width + x)] = shade(x, y);
    glymr::mask_transparent(picture, 0);
    return glymr::encode_sprite(picture, width / 2, height / 2);
}

ByteString striped()
{
    return sprite(12, 6, [](int x, int y) { return static_cast<std::uint8_t>(x < 6 ? 0x20 + y : 0x40); });
}

ByteString noisy()
{
    return sprite(5, 4, [](int x, int y) { return static_cast<std::uint8_t>((x * 37 + y * 11) % 7); });
}

ByteString holed()
{
    return sprite(9, 3, [](int x, int y) { return static_cast<std::uint8_t>(x % 3 == 1 ? 0 : 0x70 + y); });
}

// The record of the decoder's worked example: a plain row and a run-encoded
// row over a box of 4 x 2 pixels.
const ByteString WORKED_EXAMPLE{0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00,
                                0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x11, 0x12, 0x09, 0x00, 0xFF,
                                0xFF, 0x00, 0x00, 0x05, 0x20, 0x04, 0x21, 0x22, 0x00, 0x00};

ByteString nested(std::size_t tables)
{
    std::vector<glymr::SpriteTable> all(tables, glymr::SpriteTable{{striped(), noisy()}, {holed()}});
    return glymr::write_nested_shape_file(all).bytes;
}

ByteString behind(std::vector<std::uint8_t> settings, const ByteString& file)
{
    settings.insert(settings.end(), file.begin(), file.end());
    return settings;
}

// The cursor bytes that put a cursor near the image at `cursor`.
std::vector<std::uint8_t> near_cursor(std::int32_t cursor)
{
    const auto raw = static_cast<std::uint32_t>(cursor + 8);
    return {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw >> 16),
            static_cast<std::uint8_t>(raw >> 24)};
}

void write_seed(const fs::path& folder, const std::string& name, const ByteString& bytes)
{
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ByteString read_whole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The directory target's name setting for a file of this name.
std::uint8_t name_setting(const std::string& name)
{
    for (std::uint8_t setting = 0; const char* extension : {".IFF", ".PAK", ".SHP"}) {
        if (name.find(extension) != std::string::npos) return setting;
        ++setting;
    }
    return 3;
}

// Each sample whole for the directory target, and for the other two the
// bytes of its first sprites, each cut at the next sprite and at 4 KiB.
void sample_seeds(const fs::path& samples, const fs::path& corpus)
{
    constexpr std::int32_t SPRITES_PER_SAMPLE = 3;
    constexpr std::size_t MOST_SPRITE_BYTES = 4096;
    for (const auto& entry : fs::directory_iterator(samples)) {
        const std::string name = entry.path().filename().string();
        glymr::FileImage image;
        image.data = read_whole(entry.path());
        image.size = static_cast<std::int32_t>(image.data.size());
        write_seed(corpus / "fuzz_directory", "sample_" + name, behind({name_setting(name)}, image.data));

        std::ostringstream ignored;
        const glymr::Console console{ignored};
        glymr::PosixFileSystem files;
        const glymr::Detection detection = glymr::detect_format(name, entry.path().string(), image, console, files);
        auto directory = std::make_unique<glymr::ImageDirectory>();
        glymr::build_image_directory(image, detection.kind, *directory, console);
        for (std::int32_t k = 0; k < std::min(SPRITES_PER_SAMPLE, directory->count); ++k) {
            const auto begin = static_cast<std::size_t>(directory->offsets[static_cast<std::size_t>(k)]);
            std::size_t end = std::min(image.data.size(), begin + MOST_SPRITE_BYTES);
            if (k + 1 < directory->count) {
                const auto next = static_cast<std::size_t>(directory->offsets[static_cast<std::size_t>(k + 1)]);
                end = std::clamp(next, begin, end);
            }
            if (begin >= end) continue;
            const ByteString record(image.data.begin() + static_cast<std::ptrdiff_t>(begin),
                                    image.data.begin() + static_cast<std::ptrdiff_t>(end));
            const std::string seed = "sample_" + name + "_" + std::to_string(k);
            write_seed(corpus / "fuzz_sprite", seed, behind({1 | 1 << 1}, behind(near_cursor(0), record)));
            write_seed(corpus / "fuzz_frame", seed, behind({1 | 2 | 4 | 1 << 3, 6}, behind(near_cursor(0), record)));
        }
    }
}

// An IFF file whose two "SHAP" chunks fill the directory, each one table of
// 800 entries leading to the chunk's end, and chunks of a later tag behind
// them: under 8 KiB, so that fuzzing keeps it whole.
ByteString full_iff_file()
{
    const auto add_be32 = [](ByteString& bytes, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    const auto add_le32 = [](ByteString& bytes, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    const auto add_text = [](ByteString& bytes, std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
    };
    constexpr std::uint32_t entries = glymr::MAX_IMAGES / 2;
    constexpr std::uint32_t table_bytes = 4 + 4 * entries;
    ByteString bytes;
    add_text(bytes, "FORM");
    add_be32(bytes, 0);
    for (int chunk = 0; chunk < 2; ++chunk) {
        add_text(bytes, "SHAP");
        add_be32(bytes, table_bytes);
        for (std::uint32_t word = 0; word <= entries; ++word) add_le32(bytes, table_bytes);
    }
    for (int chunk = 0; chunk < 20; ++chunk) {
        add_text(bytes, "VSHP");
        add_be32(bytes, 12);
        for (std::uint32_t word : {12, 8, 0}) add_le32(bytes, word);
    }
    return bytes;
}

void directory_seeds(const fs::path& folder)
{
    // Setting byte: 0 .IFF, 1 .PAK, 2 .SHP, 3 another name; bit 2 a file of 1991.
    const glymr::SpriteTable table{{striped(), noisy(), holed()}, {WORKED_EXAMPLE}};
    write_seed(folder, "wc1_fighter", behind({3}, nested(3)));
    write_seed(folder, "wc2_cockpit", behind({3}, nested(16)));
    write_seed(folder, "dated_1991", behind({3 | 4}, nested(4)));
    write_seed(folder, "pak", behind({1}, nested(2)));
    write_seed(folder, "shp", behind({2}, glymr::write_flat_shape_file(table).bytes));
    write_seed(folder, "iff", behind({0}, glymr::write_iff_file({{"SHAP", {table, table}},
                                                                 {"VSHP", {table}},
                                                                 {"MFDSTARG", {table}},
                                                                 {"TARGSEEK", {table}}})
                                             .bytes));
    write_seed(folder, "iff_full", behind({0}, full_iff_file()));
    write_seed(folder, "short", behind({3}, {0x10, 0x00, 0x00}));
}

void sprite_seeds(const fs::path& folder)
{
    // Settings: bit 0 the frame, bits 1-2 the origin (0,0) (160,100) (160,0) (0,100).
    write_seed(folder, "worked_example", behind({1 | 1 << 1}, behind(near_cursor(0), WORKED_EXAMPLE)));
    write_seed(folder, "striped_top_left", behind({1}, behind(near_cursor(0), striped())));
    write_seed(folder, "noisy_top_centre", behind({1 | 2 << 1}, behind(near_cursor(0), noisy())));
    write_seed(folder, "holed_middle_left", behind({3 << 1}, behind(near_cursor(0), holed())));
    ByteString cut = WORKED_EXAMPLE;
    cut.resize(cut.size() - 3);
    write_seed(folder, "cut_off", behind({1 | 1 << 1}, behind(near_cursor(0), cut)));
    const glymr::WrittenFile file = glymr::write_flat_shape_file({{striped(), noisy()}, {}});
    write_seed(folder, "in_a_file", behind({1 << 1}, behind(near_cursor(file.sprite_offsets[1]), file.bytes)));
    write_seed(folder, "before_the_file", behind({1}, behind(near_cursor(-3), WORKED_EXAMPLE)));
    write_seed(folder, "past_the_file", behind({1}, behind(near_cursor(31), WORKED_EXAMPLE)));
}

void frame_seeds(const fs::path& folder)
{
    // Settings: bit 0 the frame, bit 1 clearing, bit 2 the overlay, bits 3-4
    // the origin; then the palette, then the cursor.
    auto settings = [](std::uint8_t flags, std::uint8_t palette, std::int32_t cursor) {
        return behind({flags, palette}, near_cursor(cursor));
    };
    write_seed(folder, "worked_example", behind(settings(1 | 2 | 4 | 1 << 3, 6, 0), WORKED_EXAMPLE));
    write_seed(folder, "no_clearing", behind(settings(1 | 4, 1, 0), striped()));
    write_seed(folder, "no_overlay", behind(settings(2 | 2 << 3, 2, 0), noisy()));
    write_seed(folder, "past_the_file", behind(settings(2 | 4, 0, 40), WORKED_EXAMPLE));
    const ByteString file = nested(3);
    write_seed(folder, "wc1_file_start", behind(settings(1 | 2 | 4 | 1 << 3, 1, 0), file));
}

// 16 colours as text, the way each text format lists them.
std::string colour_lines(const char* separator)
{
    std::string lines;
    for (int i = 0; i < 16; ++i)
        lines += std::to_string(i * 16) + " " + std::to_string(255 - i * 16) + " " + std::to_string(i * 5) + separator;
    return lines;
}

ByteString text_bytes(const std::string& text) { return ByteString(text.begin(), text.end()); }

// A 4 x 4 picture of 16 colours, written by libpng's simplified writer.
ByteString indexed_png()
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    std::vector<std::uint8_t> colours(3 * 16);
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>(i * 5);
    std::vector<std::uint8_t> pixels(16);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colours.data());
    ByteString bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, colours.data());
    bytes.resize(size);
    return bytes;
}

void palette_seeds(const fs::path& folder)
{
    ByteString six_bit(768);
    for (std::size_t i = 0; i < six_bit.size(); ++i) six_bit[i] = static_cast<std::uint8_t>(i % 64);
    ByteString eight_bit(768);
    for (std::size_t i = 0; i < eight_bit.size(); ++i) eight_bit[i] = static_cast<std::uint8_t>(i);
    ByteString act = eight_bit;
    act.insert(act.end(), {0x00, 0x10, 0xFF, 0xFF});
    ByteString inside(100, 0xEE);
    inside.insert(inside.end(), six_bit.begin(), six_bit.end());
    write_seed(folder, "jasc", behind({0, 0, 0}, text_bytes("JASC-PAL\r\n0100\r\n16\r\n" + colour_lines("\r\n"))));
    write_seed(folder, "gimp", behind({0, 0, 0}, text_bytes("GIMP Palette\nName: seed\nColumns: 4\n# sixteen\n" +
                                                                colour_lines("\tcolour\n"))));
    write_seed(folder, "raw_6_bit", behind({0, 0, 0}, six_bit));
    write_seed(folder, "raw_8_bit", behind({0, 0, 0}, eight_bit));
    write_seed(folder, "act_768", behind({2, 0, 0}, eight_bit));
    write_seed(folder, "act_772", behind({2, 0, 0}, act));
    write_seed(folder, "png", behind({0, 0, 0}, indexed_png()));
    write_seed(folder, "at_offset_100", behind({1, 100, 0}, inside));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: make_fuzz_seeds <corpus folder> [sample files folder]\n";
        return 2;
    }
    const fs::path corpus = argv[1];
    directory_seeds(corpus / "fuzz_directory");
    sprite_seeds(corpus / "fuzz_sprite");
    frame_seeds(corpus / "fuzz_frame");
    palette_seeds(corpus / "fuzz_palette");
    if (argc == 3) sample_seeds(argv[2], corpus);
    return 0;
}
