/*
 * Writes a PngLayout to disk with libpng, so that tests choose the exact stored form of a picture.
 * write_png opens the file and works out the row length, encode makes the libpng calls, and a
 * failure of either reaches the caller as an exception.
 */
#include "import/png_write.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace glymr::testing {

namespace {

bool encode(std::FILE* file, const PngLayout& layout, std::size_t row_bytes)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth, layout.colour_type,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (std::size_t i = 0; i + 2 < layout.palette.size(); i += 3)
        colours.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
    if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (!layout.alpha.empty())
        png_set_tRNS(png, info, layout.alpha.data(), static_cast<int>(layout.alpha.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows(layout.height);
    for (std::uint32_t y = 0; y < layout.height; ++y)
        rows[y] = const_cast<png_bytep>(layout.rows.data() + y * row_bytes);
    // Takes the whole picture at once, as libpng goes over the rows again for each Adam7 pass.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void write_png(const std::filesystem::path& path, const PngLayout& layout)
{
    // The height must not be zero. For 8192 x 4096 one-bit pixels, 4194304 / 4096 gives 1024
    // bytes.
    const std::size_t row_bytes = layout.rows.size() / layout.height;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path.string());
    const bool written = encode(file, layout, row_bytes);
    // Closed before the check, so a failed write does not leave the file open.
    std::fclose(file);
    if (!written) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace glymr::testing
