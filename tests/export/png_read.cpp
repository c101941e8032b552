/*
 * Loads a PNG through libpng with no conversion requested, so tests see the stored colour type,
 * palette and rows. Failures don't throw; they come back as text in the result's error field.
 */
#include "export/png_read.h"

#include <png.h>

#include <cstdio>

namespace glymr::testing {

namespace {

// libpng requires that an error handler never returns, hence the jump back to the setjmp in
// read_into. The error pointer is the StoredPng being filled, which is how the message reaches the
// caller.
void on_error(png_structp png, png_const_charp message)
{
    static_cast<StoredPng*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// No object with a destructor is created in this frame after setjmp.
void read_into(std::FILE* file, StoredPng& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &out, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    // Reached a second time, with a non-zero value, after an error; fields read before it stay
    // filled.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    out.colour_type = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int colour_count = 0;
    if (png_get_PLTE(png, info, &colours, &colour_count) != 0) {
        for (int i = 0; i < colour_count; ++i) {
            out.palette.push_back(colours[i].red);
            out.palette.push_back(colours[i].green);
            out.palette.push_back(colours[i].blue);
        }
    }
    png_bytep alpha = nullptr;
    int alpha_count = 0;
    if (png_get_tRNS(png, info, &alpha, &alpha_count, nullptr) != 0) out.alpha.assign(alpha, alpha + alpha_count);
    // Depends on the colour type: at 8 bits, 256 pixels take 256 bytes with a palette and 1024 as
    // RGBA.
    const png_size_t row_bytes = png_get_rowbytes(png, info);
    out.pixels.resize(row_bytes * out.height);
    for (std::uint32_t y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + y * row_bytes, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

StoredPng read_png(const std::filesystem::path& path)
{
    StoredPng out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        out.error = "cannot open " + path.string();
        return out;
    }
    // Comes back normally after a libpng error too, so the file is still closed.
    read_into(file, out);
    std::fclose(file);
    return out;
}

}  // namespace glymr::testing
