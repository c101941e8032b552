#pragma once
// Reading a sprite record byte by byte, with the decoder's rules for bytes
// outside the image and for the last byte of a record cut by its end.
#include <algorithm>
#include <cstdint>

#include "data/file_image.h"

namespace glymr {

// The read position in a record. Every offset outside the image, before its
// first byte as well as at or past its end, reads as 0 and does not advance,
// so a cursor below 0 behaves like one past the end.
class SpriteReader {
public:
    SpriteReader(const FileImage& image, std::int32_t cursor)
        : data_(image.data.data()), size_(image.size), position_(cursor)
    {
    }

    std::int32_t position() const { return position_; }

    std::uint8_t next_byte()
    {
        if (position_ < 0 || position_ >= size_) return 0;
        return data_[position_++];
    }

    std::uint16_t next_word()
    {
        const std::uint8_t low = next_byte();
        const std::uint8_t high = next_byte();
        return static_cast<std::uint16_t>(low | high << 8);
    }

    // How many of the next `count` bytes may be drawn. A pixel byte, run code
    // or repeat value is used only when another byte of the image follows it:
    // a complete record always ends with its terminator, and the last byte of
    // a cut one is never trusted.
    std::int32_t usable(std::int32_t count) const
    {
        if (position_ < 0 || position_ >= size_) return 0;
        return std::min(count, size_ - 1 - position_);
    }

    // The next bytes, for a span; only after usable() said they may be taken.
    const std::uint8_t* here() const { return data_ + position_; }
    void skip(std::int32_t count) { position_ += count; }

private:
    const std::uint8_t* data_;
    std::int32_t size_;
    std::int32_t position_;
};

}  // namespace glymr
