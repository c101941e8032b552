#pragma once
// The names the safe-output helper gives its temporary files:
// ".NAME-0123456789ab.tmp", hidden, recognisably NAME's, and new each time
// so that an old leftover never stands in the way.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glymr {

// How much of the target's name a temporary name keeps: room is left for
// the dot and the suffix within a file name's 255 bytes.
inline constexpr std::size_t KEPT_NAME_BYTES = 200;

// A new temporary name for a file named `name`.
std::string temporary_name(std::string_view name);

// The part of the target's name that `temporary` keeps (see above), or
// nothing when `temporary` is no name temporary_name() gives.
std::optional<std::string_view> temporary_target(std::string_view temporary);

}  // namespace glymr
