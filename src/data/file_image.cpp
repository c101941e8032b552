#include "data/file_image.h"

#include <algorithm>
#include <limits>
#include <new>

namespace glymr {

namespace {

// Ends a failed load: the file is closed and no partial image survives.
int fail_load(FileSystem& fs, int fd, FileImage& image, const Console& console, const std::string& message)
{
    console.say(message);
    fs.close_file(fd);
    release_file_image(image);
    return -1;
}

}  // namespace

int load_file_image(const std::string& path, const std::string& shown_name, FileImage& image,
                    const Console& console, FileSystem& fs)
{
    release_file_image(image);
    int fd = fs.open_for_reading(path);
    if (fd < 0) {
        console.say(unable_to_open_message(shown_name) + "\n");
        return -1;
    }
    console.say("Opened file " + shown_name + "...");

    std::int64_t length = fs.file_length(fd);
    if (length < 0) return fail_load(fs, fd, image, console, "Unable to read file " + shown_name + "\n");
    console.say(std::to_string(length) + " bytes...");
    // Offsets and the size are signed 32-bit throughout the program.
    if (length > std::numeric_limits<std::int32_t>::max())
        return fail_load(fs, fd, image, console, "File too large\n");

    try {
        image.data.reserve(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return fail_load(fs, fd, image, console, "Unable to allocate memory\n");
    }
    console.say("allocated...");

    // Each block is read into a buffer of its own and appended, so that the
    // image's storage is written once, by the copy, instead of being cleared
    // first and filled afterwards: for a big file that clearing would cost
    // as much again as the reading.
    std::vector<std::uint8_t> block(LOAD_CHUNK);
    std::int64_t total = 0;
    while (total < length) {
        std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(LOAD_CHUNK, length - total));
        std::int64_t got = fs.read_some(fd, block.data(), wanted);
        // A file that shrank or failed mid-read must not leave a half-filled image.
        if (got <= 0) return fail_load(fs, fd, image, console, "Unable to read file " + shown_name + "\n");
        image.data.insert(image.data.end(), block.begin(), block.begin() + got);
        total += got;
    }
    image.size = static_cast<std::int32_t>(length);
    console.say("and loaded.\n\n");
    fs.close_file(fd);
    return 0;
}

void release_file_image(FileImage& image)
{
    std::vector<std::uint8_t>().swap(image.data);
    image.size = 0;
}

}  // namespace glymr
