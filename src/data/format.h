#pragma once
// Guessing a data file's game and container from its first bytes, its size,
// its name and, last of all, the year it was written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/console.h"
#include "data/file_image.h"
#include "system/file_system.h"

namespace glymr {

enum FormatKind : std::int32_t {
    KIND_UNKNOWN = 0,
    KIND_WC1 = 1,
    KIND_WC2 = 2,
    KIND_IFF = 5,
    KIND_PAK = 6,
    KIND_SHP = 7,
};

struct Detection {
    FormatKind kind = KIND_UNKNOWN;
    // The sprite origin the verdict asks for: (160, 100) for most kinds,
    // otherwise left at (0, 0).
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    // The verdict as the console shows it ("WC1 fighter", "<shrug>", ...),
    // and whether it names a kind of file rather than giving up on it.
    std::string_view label;
    bool recognised = false;
    // Nothing but the year of the file's last write was left to go by.
    bool by_date = false;
};

// Whether two files are read alike: the same kind, origin and verdict.
bool same_verdict(const Detection& a, const Detection& b);

// `shown_name` is the upper-cased command-line name (the name tests look at
// its last part, the file's own name); `path` is the file actually opened,
// which the date fallback asks.
// Prints "Attempt auto-detect...", the verdict and "..." with no line end.
Detection detect_format(const std::string& shown_name, const std::string& path, const FileImage& image,
                        const Console& console, FileSystem& fs);

// The same for a file about to be written, the year of its last write
// (`year`, empty when it cannot be asked) known ahead.
Detection detect_format_with_year(const std::string& shown_name, const FileImage& image, const Console& console,
                                  std::optional<int> year);

}  // namespace glymr
