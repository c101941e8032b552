#pragma once
// UTF-8 as names on Linux may hold it: bytes that may or may not be text.
#include <cstddef>
#include <string_view>

namespace glymr {

// Length of the valid UTF-8 sequence at the start of `bytes`: 1 to 4, or 0
// when its first byte begins none (a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF, a cut-off sequence).
std::size_t utf8_sequence(std::string_view bytes);

}  // namespace glymr
