#pragma once
// libpng reading a PNG held in memory, for every reader of one: the bytes
// handed out in order, a read past their end an error, and the reason of an
// error kept for the message. libpng reports errors by a long jump to the
// frame that called it, so that frame keeps to plain data and calls setjmp
// itself, right after start_png_read:
//
//   PngReader reader;
//   if (!start_png_read(memory, reader)) return false;
//   if (setjmp(png_jmpbuf(reader.png))) {
//       end_png_read(reader);
//       return false;
//   }
#include <png.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace glymr {

// Plain data only, so that a long jump out of libpng skips no destructor.
struct PngMemory {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    bool ran_out = false;           // a read went past the last byte
    std::array<char, 96> reason{};  // libpng's text of its error
};

// libpng's two structs of one read.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
};

// Makes `reader` a read that takes its bytes from `memory`, says nothing on
// warnings and keeps an error's reason in `memory`; false when libpng has
// no memory for it.
bool start_png_read(PngMemory& memory, PngReader& reader);

// Frees what start_png_read made.
void end_png_read(PngReader& reader);

}  // namespace glymr
