/*
 * Connects libpng to a PngMemory, which both callbacks get back through pointers registered in
 * start_png_read, so it must stay at its address until end_png_read.
 */
#include "palette/png_memory.h"

#include <png.h>

#include <cstring>

namespace glymr {

namespace {

void on_png_error(png_structp png, png_const_charp message)
{
    auto* memory = static_cast<PngMemory*>(png_get_error_ptr(png));
    // A longer text is cut to 95 characters; the array's last byte, zero from its initialiser,
    // still ends it.
    std::strncpy(memory->reason.data(), message, memory->reason.size() - 1);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* memory = static_cast<PngMemory*>(png_get_io_ptr(png));
    // Compares with the bytes left, since at + count could wrap around.
    if (count > memory->size - memory->at) {
        memory->ran_out = true;
        png_error(png, "ends early");
    }
    std::memcpy(out, memory->bytes + memory->at, count);
    memory->at += count;
}

}  // namespace

bool start_png_read(PngMemory& memory, PngReader& reader)
{
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &memory, on_png_error, on_png_warning);
    if (reader.png == nullptr) return false;
    png_set_read_fn(reader.png, &memory, read_bytes);
    reader.info = png_create_info_struct(reader.png);
    if (reader.info != nullptr) return true;
    // Frees the read struct already made, so a false return leaves nothing to release.
    end_png_read(reader);
    return false;
}

void end_png_read(PngReader& reader)
{
    png_destroy_read_struct(&reader.png, reader.info != nullptr ? &reader.info : nullptr, nullptr);
    reader = PngReader{};
}

}  // namespace glymr
