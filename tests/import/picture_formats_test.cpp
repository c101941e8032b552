// Every picture format read, written as paint programs write it (ImageMagick,
// Pillow, netpbm; QOI and XCF, which none of them writes here, by the test):
// an untouched export saved in it gives the data file back byte for byte,
// and the same edit saved in it gives the same file as the edit saved as PNG.
// The newest picture of a stem is the one read; a --scale export goes back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "import/import_fixtures.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

// A colour no palette holds (theirs are 6-bit intensities times 4), for
// pictures saved flattened onto it.
const std::string KEY = "#FE01FD";

void pillow(const std::string& script, const fs::path& from, const fs::path& to)
{
    run_tool(PYTHON, {"-c", "import sys\nfrom PIL import Image\npicture = Image.open(sys.argv[1])\n" + script,
                      from.string(), to.string()});
}

const std::string FLATTEN = "flat = Image.new('RGBA', picture.size, (0xFE, 0x01, 0xFD, 255))\n"
                            "flat.alpha_composite(picture.convert('RGBA'))\n";

// QOI as its format note gives it, every pixel a QOI_OP_RGBA.
void write_qoi(const fs::path& from, const fs::path& to)
{
    const ReadPicture picture = load_picture(from);
    Bytes bytes{'q', 'o', 'i', 'f'};
    for (const std::int32_t side : {picture.width, picture.height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(side >> shift));
    bytes.insert(bytes.end(), {4, 0});
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4) {
        bytes.push_back(0xFF);
        bytes.insert(bytes.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(at),
                     picture.rgba.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    write_file(to, bytes);
}

void put_be32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A GIMP picture of one visible RGBA layer, its 64 x 64 tiles run-length
// encoded a channel at a time, each channel one long literal run.
void write_xcf(const fs::path& from, const fs::path& to)
{
    const ReadPicture picture = load_picture(from);
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    const std::string magic = "gimp xcf file";
    Bytes bytes(magic.begin(), magic.end());
    bytes.push_back(0);
    for (const std::uint32_t value : {width, height, 0u, 17u, 1u}) put_be32(bytes, value);  // RGB; compression:
    bytes.push_back(1);                                                                     // run-length
    for (const std::uint32_t value : {0u, 0u}) put_be32(bytes, value);  // the end of the properties
    const std::size_t layer_offset_at = bytes.size();
    for (const std::uint32_t value : {0u, 0u, 0u}) put_be32(bytes, value);  // one layer; no channel
    const auto offset_here = [&](std::size_t at) {
        const auto here = static_cast<std::uint32_t>(bytes.size());
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(here >> (8 * (3 - i)));
    };
    offset_here(layer_offset_at);
    for (const std::uint32_t value : {width, height, 1u, 2u}) put_be32(bytes, value);  // RGBA, name "a"
    bytes.insert(bytes.end(), {'a', 0});
    for (const std::uint32_t value : {8u, 4u, 1u, 15u, 8u, 0u, 0u, 0u, 0u}) put_be32(bytes, value);  // visible, at 0, 0
    const std::size_t hierarchy_at = bytes.size();
    for (const std::uint32_t value : {0u, 0u}) put_be32(bytes, value);  // hierarchy; no mask
    offset_here(hierarchy_at);
    for (const std::uint32_t value : {width, height, 4u}) put_be32(bytes, value);
    const std::size_t level_at = bytes.size();
    for (const std::uint32_t value : {0u, 0u}) put_be32(bytes, value);
    offset_here(level_at);
    put_be32(bytes, width);
    put_be32(bytes, height);
    const std::uint32_t tiles = ((width + 63) / 64) * ((height + 63) / 64);
    const std::size_t tile_offsets_at = bytes.size();
    for (std::uint32_t i = 0; i <= tiles; ++i) put_be32(bytes, 0);
    std::uint32_t tile = 0;
    for (std::uint32_t ty = 0; ty < height; ty += 64) {
        for (std::uint32_t tx = 0; tx < width; tx += 64, ++tile) {
            offset_here(tile_offsets_at + 4 * tile);
            const std::uint32_t w = std::min(64u, width - tx), h = std::min(64u, height - ty);
            for (std::size_t channel = 0; channel < 4; ++channel) {
                bytes.insert(bytes.end(), {128, static_cast<std::uint8_t>(w * h >> 8), static_cast<std::uint8_t>(w * h)});
                for (std::uint32_t y = ty; y < ty + h; ++y)
                    for (std::uint32_t x = tx; x < tx + w; ++x)
                        bytes.push_back(picture.rgba[4 * (std::size_t{y} * width + x) + channel]);
            }
        }
    }
    // The reader takes the last tile to be as long as six bytes a pixel.
    bytes.resize(bytes.size() + 6 * 64 * 64, 0);
    write_file(to, bytes);
}

// Through netpbm's ppmtoilbm, flattened onto KEY, with its `flag`.
void write_lbm(const fs::path& from, const fs::path& to, const std::string& flag)
{
    const fs::path ppm = to.string() + ".ppm";
    run_tool(IMAGEMAGICK, {from, "-background", KEY, "-flatten", ppm});
    run_tool("/bin/sh", {"-c", PPMTOILBM + " " + flag + " \"$1\" > \"$2\" 2>/dev/null", "sh", ppm, to});
    fs::remove(ppm);
}

struct FormatCase {
    std::string name;
    std::string extension;
    std::function<void(const fs::path& from, const fs::path& to)> write;
    bool flattened = false;  // onto KEY, which --transparent then names
};

const std::vector<FormatCase> FORMATS{
    {"GifImageMagick", "gif", [](const fs::path& f, const fs::path& t) { run_tool(IMAGEMAGICK, {f, t}); }},
    // Pillow quantises RGBA with loss; flattened, its colours are kept.
    {"GifPillow", "gif",
     [](const fs::path& f, const fs::path& t) {
         pillow(FLATTEN + "flat.convert('RGB').quantize(256, method=Image.Quantize.MAXCOVERAGE).save(sys.argv[2])", f,
                t);
     },
     true},
    {"Bmp32Bits", "bmp", [](const fs::path& f, const fs::path& t) { run_tool(IMAGEMAGICK, {f, t}); }},
    {"Bmp8BitsRle", "bmp",
     [](const fs::path& f, const fs::path& t) {
         run_tool(IMAGEMAGICK, {f, "-background", KEY, "-flatten", "-type", "palette", "-compress", "RLE", t});
     },
     true},
    {"Bmp24Bits", "bmp",
     [](const fs::path& f, const fs::path& t) {
         run_tool(IMAGEMAGICK, {f, "-background", KEY, "-flatten", "-type", "truecolor", t});
     },
     true},
    {"Pcx8Bits", "pcx",
     [](const fs::path& f, const fs::path& t) {
         run_tool(IMAGEMAGICK, {f, "-background", KEY, "-flatten", "-alpha", "off", "-type", "palette", t});
     },
     true},
    {"Pcx24Bits", "pcx",
     [](const fs::path& f, const fs::path& t) { pillow(FLATTEN + "flat.convert('RGB').save(sys.argv[2])", f, t); },
     true},
    {"Lbm", "lbm", [](const fs::path& f, const fs::path& t) { write_lbm(f, t, ""); }, true},
    {"Lbm24Bits", "lbm", [](const fs::path& f, const fs::path& t) { write_lbm(f, t, "-24force"); }, true},
    // ImageMagick 6.9's TGA rows read upside down in Pillow and SDL_image alike.
    {"Tga", "tga",
     [](const fs::path& f, const fs::path& t) { pillow("picture.convert('RGBA').save(sys.argv[2])", f, t); }},
    {"TgaRle", "tga",
     [](const fs::path& f, const fs::path& t) {
         pillow("picture.convert('RGBA').save(sys.argv[2], compression='tga_rle')", f, t);
     }},
    {"WebpLossless", "webp",
     [](const fs::path& f, const fs::path& t) {
         pillow("picture.convert('RGBA').save(sys.argv[2], lossless=True)", f, t);
     }},
    {"Qoi", "qoi", write_qoi},
    {"Xcf", "xcf", write_xcf},
};

std::vector<std::string> options_of(const FormatCase& format)
{
    return format.flattened ? std::vector<std::string>{"--transparent", KEY} : std::vector<std::string>{};
}

// A 3 x 3 square at the picture's centre in the colour of its first drawn pixel.
void paint_a_square(const fs::path& picture_path)
{
    ReadPicture picture = load_picture(picture_path);
    std::array<std::uint8_t, 4> ink{};
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4)
        if (picture.rgba[at + 3] == 255) {
            std::copy_n(&picture.rgba[at], 4, ink.begin());
            break;
        }
    for (std::int32_t y = std::max(0, picture.height / 2 - 1); y < std::min(picture.height, picture.height / 2 + 2); ++y)
        for (std::int32_t x = std::max(0, picture.width / 2 - 1); x < std::min(picture.width, picture.width / 2 + 2); ++x)
            std::copy(ink.begin(), ink.end(), pixel(picture, x, y));
    save_rgba(picture_path, picture);
}

// glymr-import with `args`, reading `folder`, whose manifest is then put back
// as the export wrote it: the import rewrites it to describe the file it
// wrote, and each import here starts from the export of the original.
Ran import_from_the_export(const std::vector<std::string>& args, const fs::path& folder)
{
    const Bytes manifest = read_file(folder / "manifest.json");
    Ran ran = run_import_args(args);
    write_file(folder / "manifest.json", manifest);
    return ran;
}

class FormatRoundTrip : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override
    {
        original_ = GetParam().make().bytes;
        write_file(data(), original_);
        ASSERT_EQ(run_exporter({data().string(), "--out", (dir_ / "exported").string()}).status, 0);
        // Row 1 lies in the first table with sprites behind it.
        picture_ = nlohmann::json::parse(read_file(dir_ / "exported" / "manifest.json")).at(1).at("picture");
    }
    fs::path data() const { return dir_ / GetParam().name; }
    // The folder `from` with its picture `picture_` saved again in `format` in
    // place of the PNG.
    fs::path saved_as(const FormatCase& format, const fs::path& from, const std::string& folder) const
    {
        const fs::path to = dir_ / folder;
        fs::copy(from, to);
        format.write(from / picture_, fs::path(to / picture_).replace_extension(format.extension));
        fs::remove(to / picture_);
        return to;
    }
    Bytes imported(const fs::path& folder, const std::vector<std::string>& options) const
    {
        const fs::path result = dir_ / (folder.filename().string() + "_" + GetParam().name);
        std::vector<std::string> args{data().string(), folder.string(), "--out", result.string()};
        args.insert(args.end(), options.begin(), options.end());
        const Ran ran = import_from_the_export(args, folder);
        if (ran.status != IMPORT_WRITTEN) throw std::runtime_error(ran.err);
        return read_file(result);
    }

    TempDir dir_;
    Bytes original_;
    std::string picture_;
};

TEST_P(FormatRoundTrip, UntouchedAndEditedPicturesGiveTheFilesThePngsGive)
{
    const fs::path edited = dir_ / "edited";
    fs::copy(dir_ / "exported", edited);
    paint_a_square(edited / picture_);
    const Bytes edited_from_png = imported(edited, {});
    ASSERT_NE(edited_from_png, original_);
    for (const FormatCase& format : FORMATS) {
        SCOPED_TRACE(format.name);
        EXPECT_EQ(imported(saved_as(format, dir_ / "exported", "untouched_" + format.name), options_of(format)),
                  original_);
        EXPECT_EQ(imported(saved_as(format, edited, "edited_" + format.name), options_of(format)), edited_from_png);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FormatRoundTrip, ::testing::ValuesIn(every_kind()), kind_case_name);

// ---- the newest picture of a stem --------------------------------------------

struct SiblingCase {
    std::string name;
    std::vector<std::string> saved;  // oldest first: "png" is the export's, edited; others the edit saved again
    bool changed;                    // whether the picture read is the edited one
    std::string said;                // what the report says of the picture, after its name
};

// Export FIGHTER, paint a square into row 1's PNG; the GIF beside it is the
// untouched picture or the edit, and the newest is read.
TEST(PictureSiblings, TheNewestIsReadAndTheReportNamesIt)
{
    TempDir dir;
    const Bytes original = fighter_file(31).bytes;
    write_file(dir / "FIGHTER.WC1", original);
    ASSERT_EQ(run_exporter({(dir / "FIGHTER.WC1").string(), "--out", (dir / "exported").string()}).status, 0);
    const std::string gif_of_untouched = ", the newest of the 2 pictures of its name)";
    for (const SiblingCase& c : std::vector<SiblingCase>{
             {"GifOfTheEditNewest", {"png", "edited gif"}, true,
              "in place, 1575 bytes before, 1572 after (read from FIGHTER_0001.gif" + gif_of_untouched},
             {"EditedPngNewest", {"gif", "png"}, true, "in place, 1575 bytes before, 1572 after"},
             {"UntouchedGifNewest", {"png", "gif"}, false,
              "unchanged (read from FIGHTER_0001.gif" + gif_of_untouched},
             {"OnlyTheGif", {"edited gif", "no png"}, true,
              "in place, 1575 bytes before, 1572 after (read from FIGHTER_0001.gif, the only picture of its name)"},
         }) {
        SCOPED_TRACE(c.name);
        TempDir work;
        const fs::path folder = work / "pictures";
        fs::copy(dir / "exported", folder);
        const fs::path png = folder / "FIGHTER_0001.png", gif = folder / "FIGHTER_0001.gif";
        run_tool(IMAGEMAGICK, {png, gif});
        paint_a_square(png);
        const fs::file_time_type now = fs::file_time_type::clock::now();
        for (std::size_t i = 0; i < c.saved.size(); ++i) {
            const std::string& saved = c.saved[i];
            if (saved == "edited gif") run_tool(IMAGEMAGICK, {png, gif});
            if (saved == "no png") fs::remove(png);
            else
                fs::last_write_time(saved == "png" ? png : gif, now - std::chrono::hours(2) + std::chrono::hours(i));
        }
        const Ran ran = run_import_args({(dir / "FIGHTER.WC1").string(), folder.string(), "--out",
                                         (work / "NEW.WC1").string()});
        ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        EXPECT_EQ(read_file(work / "NEW.WC1") != original, c.changed);
        EXPECT_NE(ran.out.find("FIGHTER_0001.png: " + c.said + "\n"), std::string::npos) << ran.out;
    }
}

// ---- a --scale export --------------------------------------------------------

class ScaledExport : public ::testing::TestWithParam<KindCase> {};

// Exported at --scale 3, to PNG and BMP: untouched, the file comes back;
// a square painted in whole blocks gives what the same square at the
// record's own size gives; a block of two colours is refused, named.
TEST_P(ScaledExport, GoesBackABlockAPixel)
{
    TempDir dir;
    const fs::path data = dir / GetParam().name;
    const Bytes original = GetParam().make().bytes;
    write_file(data, original);
    const auto import_from = [&](const fs::path& folder, const std::string& name) {
        return import_from_the_export(
            {data.string(), folder.string(), "--out", (dir / (name + "_" + GetParam().name)).string()}, folder);
    };
    ASSERT_EQ(run_exporter({data.string(), "--out", (dir / "own_size").string()}).status, 0);
    const std::string picture =
        nlohmann::json::parse(read_file(dir / "own_size" / "manifest.json")).at(1).at("picture");
    paint_a_square(dir / "own_size" / picture);
    ASSERT_EQ(import_from(dir / "own_size", "own_size").status, IMPORT_WRITTEN);
    const Bytes edited = read_file(dir / ("own_size_" + GetParam().name));

    for (const std::string format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        const fs::path scaled = dir / ("scaled_" + format);
        ASSERT_EQ(run_exporter({data.string(), "--out", scaled.string(), "--scale", "3", "--format", format}).status, 0);
        const std::string name = fs::path(picture).replace_extension(format).string();
        Ran ran = import_from(scaled, "untouched_" + format);
        ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        EXPECT_EQ(read_file(dir / ("untouched_" + format + "_" + GetParam().name)), original);

        // The square of the picture at its own size, each pixel a block.
        ReadPicture small = load_picture(dir / "own_size" / picture);
        ReadPicture big = load_picture(scaled / name);
        for (std::int32_t y = 0; y < big.height; ++y)
            for (std::int32_t x = 0; x < big.width; ++x)
                if (pixel(small, x / 3, y / 3)[3] == 255)
                    std::copy_n(pixel(small, x / 3, y / 3), 4, pixel(big, x, y));
        const fs::path png = fs::path(scaled / name).replace_extension("png");
        fs::remove(scaled / name);
        save_rgba(png, big);
        ran = import_from(scaled, "edited_" + format);
        ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        EXPECT_EQ(read_file(dir / ("edited_" + format + "_" + GetParam().name)), edited);

        std::copy_n(pixel(big, 0, 0), 4, pixel(big, 4, 5));
        pixel(big, 4, 5)[0] ^= 4;
        pixel(big, 4, 5)[3] = 255;
        save_rgba(png, big);
        ran = import_from(scaled, "two_colours_" + format);
        EXPECT_EQ(ran.status, IMPORT_FAILED);
        EXPECT_NE(ran.err.find(png.filename().string() + ": the 3 x 3 block (1, 1) (pixels (3, 3) to (5, 5)) is not "
                                                         "one colour: pixel (4, 5) differs from (3, 3)"),
                  std::string::npos)
            << ran.err;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ScaledExport, ::testing::ValuesIn(every_kind()), kind_case_name);

}  // namespace
}  // namespace glymr::testing
