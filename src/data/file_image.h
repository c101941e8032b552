#pragma once
// The whole data file in memory. Loaded once, read-only afterwards; every
// offset in the program is a signed 32-bit offset into it.
#include <cstdint>
#include <string>
#include <vector>

#include "system/console.h"
#include "system/file_system.h"

namespace glymr {

struct FileImage {
    std::vector<std::uint8_t> data;
    std::int32_t size = 0;
};

// Largest block asked for by one read while loading.
inline constexpr std::size_t LOAD_CHUNK = 64000;

// What the loader says when the file cannot be opened at all.
inline std::string unable_to_open_message(const std::string& shown_name)
{
    return "Unable to open file " + shown_name;
}

// Reads the file at `path` whole into `image`. `shown_name` is the name the
// messages use (the upper-cased command-line text). 0 on success, -1 after
// printing why not; a failed load leaves `image` empty.
int load_file_image(const std::string& path, const std::string& shown_name, FileImage& image,
                    const Console& console, FileSystem& fs);

// Frees the storage of the file image.
void release_file_image(FileImage& image);

}  // namespace glymr
