#include "palette/png_memory.h"

#include <png.h>

#include <cstring>

namespace glymr {

namespace {

void on_png_error(png_structp png, png_const_charp message)
{
    auto* memory = static_cast<PngMemory*>(png_get_error_ptr(png));
    std::strncpy(memory->reason.data(), message, memory->reason.size() - 1);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* memory = static_cast<PngMemory*>(png_get_io_ptr(png));
    if (count > memory->size - memory->at) {
        memory->ran_out = true;
        png_error(png, "ends early");
    }
    std::memcpy(out, memory->bytes + memory->at, count);
    memory->at += count;
}

}  // namespace

png_structp start_png_read(PngMemory& memory)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &memory, on_png_error, on_png_warning);
    if (png != nullptr) png_set_read_fn(png, &memory, read_bytes);
    return png;
}

}  // namespace glymr
