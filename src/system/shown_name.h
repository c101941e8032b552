#pragma once
// Names and words read from a file, as a message shows them: a manifest's
// picture names, a palette file's tokens. A terminal must never take any of
// them for a command of its own.
#include <string>
#include <string_view>

namespace glymr {

// `text` with every byte a terminal could act on as '?': control
// characters (C0, DEL, and C1 written in UTF-8) and every byte of a broken
// UTF-8 sequence, which a terminal in another encoding may read as C1.
// Printable ASCII and the rest of UTF-8 stay as they are.
std::string shown_name(std::string_view text);

}  // namespace glymr
