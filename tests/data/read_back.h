#pragma once
// Reading a written data file back the way the viewer's start-up does: the
// detection verdict, the console line it and the directory print, and the
// offsets the directory lists.
#include <sstream>
#include <string>
#include <vector>

#include "data/container_writer.h"
#include "data/directory.h"
#include "data/format.h"

namespace glymr::testing {

struct ReadBack {
    Detection detection;
    std::string console;
    std::vector<std::int32_t> offsets;
    // Entries read and tables stepped to: for a file built the way real ones
    // are, at most one for every 4-byte word, far below the walks' budget.
    std::uint64_t reads = 0;
};

// `name` is the file's upper-cased name, which the name tests look at, and
// `path` the file the date fallback asks.
inline ReadBack read_back_at(const ByteString& bytes, const std::string& name, const std::string& path)
{
    FileImage image;
    image.data = bytes;
    image.size = static_cast<std::int32_t>(bytes.size());
    std::ostringstream out;
    const Console console{out};
    PosixFileSystem fs;
    ReadBack result;
    result.detection = detect_format(name, path, image, console, fs);
    ImageDirectory directory;
    result.reads = build_image_directory(image, result.detection.kind, directory, console).budget.spent;
    result.console = out.str();
    result.offsets.assign(directory.offsets.begin(), directory.offsets.begin() + directory.count);
    return result;
}

// The date fallback asks a path that does not exist: it never succeeds.
inline ReadBack read_back(const ByteString& bytes, const std::string& name)
{
    return read_back_at(bytes, name, "/nonexistent/" + name);
}

// The console line of a file recognised as `label` with `count` sprites.
inline std::string start_up_line(const std::string& label, std::size_t count)
{
    return "Attempt auto-detect..." + label + "..." + std::to_string(count) + " images recognised.\n";
}

}  // namespace glymr::testing
