#pragma once
// A file's modification time, carried from one file onto another, and the
// year a time falls in as the format detection reads it.
#include <ctime>
#include <optional>
#include <string>

namespace glymr {

enum class LinkUse {
    followed,  // a symbolic link stands for the file it points at (one the user named)
    refused,   // a link is left alone: nothing is changed through it
};

// 0 with `time` filled, or errno's reason. A link is followed.
int read_modification_time(const std::string& path, timespec& time);

// Puts `time` on the regular file `path` as its modification time, its
// access time left as it is. 0, also when `path` is no regular file (a
// device written into has no date to keep) or, with LinkUse::refused, a
// link; otherwise errno's reason.
int set_modification_time(const std::string& path, const timespec& time, LinkUse link);

// The year (local time) of `time`, or empty when it has none.
std::optional<int> local_year(std::time_t time);

}  // namespace glymr
