#pragma once
// What every fuzz target shares: an input split into a few setting bytes at
// its front and the file image made of the rest, the screen storage, and the
// check that turns a broken invariant into a finding like a crash.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/file_image.h"
#include "render/screen.h"

namespace glymr::fuzz {

// Aborts, so that libFuzzer keeps the input as it keeps a crashing one.
inline void check(bool holds, const char* invariant)
{
    if (holds) return;
    std::fprintf(stderr, "broken invariant: %s\n", invariant);
    std::abort();
}

class FuzzInput {
public:
    // The first `setting_bytes` bytes are settings (missing ones read as 0);
    // everything behind them is the file.
    FuzzInput(const std::uint8_t* data, std::size_t size, std::size_t setting_bytes)
    {
        for (std::size_t i = 0; i < setting_bytes && i < size; ++i) settings_[i] = data[i];
        const std::size_t skipped = size < setting_bytes ? size : setting_bytes;
        // Built from the range so that the storage holds exactly the file's
        // bytes and a read one past its end is an overrun the sanitizer sees.
        image_.data.assign(data + skipped, data + size);
        image_.size = static_cast<std::int32_t>(image_.data.size());
    }

    std::uint8_t setting(std::size_t i) const { return settings_.at(i); }

    std::uint32_t setting_le32(std::size_t first) const
    {
        return std::uint32_t{setting(first)} | std::uint32_t{setting(first + 1)} << 8 |
               std::uint32_t{setting(first + 2)} << 16 | std::uint32_t{setting(first + 3)} << 24;
    }

    FileImage& image() { return image_; }

private:
    std::array<std::uint8_t, 8> settings_{};
    FileImage image_;
};

// The four origins the viewer cycles through.
struct Origin {
    std::int32_t x, y;
};
inline constexpr std::array<Origin, 4> ORIGINS{{{0, 0}, {160, 100}, {160, 0}, {0, 100}}};

// A cursor as the user can set it: anywhere at all when `anywhere` is set,
// otherwise within 8 bytes before the image and 8 bytes past its end, where
// the interesting edges are.
inline std::int32_t pick_cursor(bool anywhere, std::uint32_t raw, std::int32_t image_size)
{
    if (anywhere) return static_cast<std::int32_t>(raw);
    const auto span = static_cast<std::uint32_t>(image_size) + 17;
    return static_cast<std::int32_t>(raw % span) - 8;
}

// The screen on the heap at exactly its storage size, so that a write one
// byte past it is an overrun the sanitizer sees.
inline std::unique_ptr<ScreenBuffer> new_screen()
{
    static_assert(sizeof(ScreenBuffer) == SCREEN_STORAGE, "the screen storage holds exactly 65536 bytes");
    return std::make_unique<ScreenBuffer>();
}

}  // namespace glymr::fuzz
