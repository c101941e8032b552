/*
 * Each call appends to one byte vector and returns the same object, so the bytes stand in the
 * order of the calls: extents, rows, terminator. Neither that order nor the counts are checked,
 * which lets tests build cut and odd records.
 */
#pragma once
// Builds sprite records field by field for the decoder's tests.
#include <cstdint>

#include "support/test_support.h"

namespace glymr::testing {

class SpriteRecord {
public:
    SpriteRecord& word(std::uint16_t value)
    {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    SpriteRecord& raw(const Bytes& bytes)
    {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    SpriteRecord& extents(std::uint16_t right, std::uint16_t left, std::uint16_t top, std::uint16_t bottom)
    {
        return word(right).word(left).word(top).word(bottom);
    }
    SpriteRecord& plain_row(std::int16_t x, std::int16_t y, const Bytes& pixels)
    {
        // The count sits above bit 0, which stays clear for a plain row: three pixels give 6.
        word(static_cast<std::uint16_t>(pixels.size() << 1));
        return position(x, y).raw(pixels);
    }
    // A run-encoded row; `runs` are the run codes and their bytes as stored.
    SpriteRecord& run_row(std::int16_t x, std::int16_t y, std::uint16_t pixel_count,
                          const Bytes& runs)
    {
        word(static_cast<std::uint16_t>(pixel_count << 1 | 1));
        return position(x, y).raw(runs);
    }
    SpriteRecord& terminator() { return word(0); }

    // The reference points into the builder, so the result of a chain on a temporary has to be
    // copied within the same expression.
    const Bytes& bytes() const { return bytes_; }

private:
    SpriteRecord& position(std::int16_t x, std::int16_t y)
    {
        return word(static_cast<std::uint16_t>(x)).word(static_cast<std::uint16_t>(y));
    }

    Bytes bytes_;
};

}  // namespace glymr::testing
