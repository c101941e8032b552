#pragma once
// Data files of every kind, exported and imported in the process, and the
// pictures in between read and written as a paint program would.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/container_writer.h"
#include "data/directory.h"
#include "data/format.h"
#include "catalog/sprite_picture.h"
#include "data/read_back.h"
#include "support/sprite_file_fixtures.h"
#include "export/exported.h"
#include "export/export_run.h"
#include "import/import_run.h"
#include "import/png_write.h"
#include "import/picture_reader.h"
#include "render/palette.h"
#include "support/test_support.h"
#include "system/file_name.h"

namespace glymr::testing {

// What a program run in the process said, and its status.
using Ran = Exported;

inline Ran run_import_args(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    PosixFileSystem fs;
    Ran ran;
    ran.status = run_import(args, ImportStreams{out, err}, fs);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

// A generated file of one kind, its name telling the kind.
struct KindCase {
    std::string name;
    std::function<WrittenFile()> make;
};

inline std::vector<KindCase> every_kind()
{
    return {
        {"FIGHTER.WC1", [] { return fighter_file(11); }},
        {"SHIPS.PAK",
         [] {
             std::mt19937 random(12);
             return write_nested_shape_file({random_table(random, 2, 1), random_table(random, 3, 0)});
         }},
        {"SPRITES.SHP",
         [] {
             std::mt19937 random(13);
             return write_flat_shape_file(random_table(random, 4, 2));
         }},
        {"CHUNKS.IFF",
         [] {
             std::mt19937 random(14);
             return write_iff_file({{"VSHP", {random_table(random, 2, 0)}},
                                    {"SHAP", {random_table(random, 3, 1), random_table(random, 2, 0)}},
                                    {"MFDSTARG", {random_table(random, 2, 0)}}});
         }},
    };
}

// The sample files the build draws, one of every kind the viewer knows.
inline std::vector<KindCase> sample_files()
{
    std::vector<KindCase> samples;
    for (const std::string name :
         {"FIGHTER.WC1", "CAPSHIP.WC2", "COCKPIT.WC1", "SHIPS.PAK", "SPRITES.SHP", "CHUNKS.IFF"}) {
        samples.push_back({name, [name] {
                               const std::filesystem::path path =
                                   std::filesystem::path(GLYMR_BUILD_DIR) / "samples" / name;
                               if (!std::filesystem::exists(path))
                                   throw std::runtime_error("the build draws the samples into " + path.string());
                               WrittenFile file;
                               file.bytes = read_file(path);
                               return file;
                           }});
    }
    return samples;
}

// A case's description as a test's name: its letters and digits.
inline std::string letters_and_digits(std::string_view description)
{
    std::string name;
    for (const char c : description)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

inline std::string kind_case_name(const ::testing::TestParamInfo<KindCase>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

// A file on the disk read back as the viewer reads it: by its own name, and
// where nothing else tells its kind, by its date.
inline ReadBack read_back_file(const std::filesystem::path& path)
{
    return read_back_at(read_file(path), upper_case(path.filename().string()), path.string());
}

// The paint programs' tools, Debian's own whatever else the path holds.
inline const std::string IMAGEMAGICK = "/usr/bin/convert";
inline const std::string PYTHON = "/usr/bin/python3";
inline const std::string PPMTOILBM = "/usr/bin/ppmtoilbm";

inline void run_tool(const std::string& program, const std::vector<std::string>& args)
{
    if (!std::filesystem::exists(program))
        throw std::runtime_error(program + " is missing; scripts/install_deps.sh test installs imagemagick, "
                                           "python3-pil and netpbm");
    const RunResult ran = run_program(program, args, std::filesystem::temp_directory_path());
    if (ran.exit_status != 0) throw std::runtime_error(program + " failed: " + ran.err);
}

inline ReadPicture load_picture(const std::filesystem::path& path)
{
    ReadPicture picture;
    const Bytes bytes = read_file(path);
    const std::string problem = read_picture(bytes, path.filename().string(), picture);
    if (!problem.empty()) throw std::runtime_error(path.string() + ": " + problem);
    return picture;
}

// The picture as 8-bit RGBA, as a paint program saves it.
inline void save_rgba(const std::filesystem::path& path, const ReadPicture& picture)
{
    PngLayout layout;
    layout.width = static_cast<std::uint32_t>(picture.width);
    layout.height = static_cast<std::uint32_t>(picture.height);
    layout.rows = picture.rgba;
    write_png(path, layout);
}

inline std::uint8_t* pixel(ReadPicture& picture, std::int32_t x, std::int32_t y)
{
    return &picture.rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + x)];
}

// A generated or sample file of one kind, written into a folder of its own.
class KindTest : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override
    {
        original_ = GetParam().make();
        write_file(data(), original_.bytes);
    }
    std::filesystem::path data() const { return dir_ / GetParam().name; }
    std::string stem() const { return std::filesystem::path(GetParam().name).stem().string(); }
    Ran export_to(const std::filesystem::path& folder, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> args{data().string(), "--scan", "--out", folder.string()};
        args.insert(args.end(), more.begin(), more.end());
        return run_exporter(args);
    }

    TempDir dir_;
    WrittenFile original_;
};

inline void imagemagick(const std::vector<std::string>& args) { run_tool(IMAGEMAGICK, args); }

// Pillow, through a script that takes the picture's path as its argument.
inline void pillow(const std::string& script, const std::filesystem::path& picture)
{
    run_tool(PYTHON, {"-c", "import sys\nfrom PIL import Image\n" + script, picture.string()});
}

using Colour = std::array<std::uint8_t, 3>;
// What a sprite draws: each pixel's colour by its place from the origin.
using SpriteView = std::map<std::pair<std::int32_t, std::int32_t>, Colour>;

inline Colour colour_of(const WideColours& colours, std::uint8_t index)
{
    return {colours[3 * std::size_t{index}], colours[3 * std::size_t{index} + 1], colours[3 * std::size_t{index} + 2]};
}

// What the viewer decodes of the record at `offset`, through the one sprite walk.
inline SpriteView record_view(const Bytes& file, std::int32_t offset, const WideColours& colours)
{
    const FileImage image = image_of(file);
    const SpriteLayout layout = measure_sprite(image, offset);
    const SpritePicture picture = paint_sprite(image, offset, layout);
    SpriteView view;
    for (std::int32_t y = 0; y < picture.height; ++y)
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + x;
            if (picture.drawn[at])
                view[{x - layout.origin_x(), y - layout.origin_y()}] = colour_of(colours, picture.pixels[at]);
        }
    return view;
}

}  // namespace glymr::testing
