#pragma once
// libpng reading a PNG held in memory, for every reader of one: the bytes
// handed out in order, a read past their end an error, and the reason of an
// error kept for the message. libpng reports errors by a long jump to the
// frame that called it, so that frame keeps to plain data and calls setjmp
// itself, right after start_png_read.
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

// A read struct that takes its bytes from `memory`, says nothing on
// warnings and keeps an error's reason in `memory`; nullptr when libpng
// has no memory for it.
png_structp start_png_read(PngMemory& memory);

}  // namespace glymr
