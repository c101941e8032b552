#pragma once
// The options the viewer's command line takes beside the data file and the
// snapshot base; its help text is the fixed one of help_text.h.
#include <array>
#include <string_view>

namespace glymr {

// Taken only joined to its value: --palette=PALETTE, second or third.
inline constexpr std::string_view PALETTE_OPTION = "--palette=";
// Taken only first, and only when no file goes by that name.
inline constexpr std::string_view HELP_OPTION = "--help";
inline constexpr std::string_view SHORT_HELP_OPTION = "-h";
inline constexpr std::string_view VERSION_OPTION = "--version";

// All of them, as the man page's OPTIONS section lists them.
inline constexpr std::array VIEWER_OPTIONS{PALETTE_OPTION, HELP_OPTION, SHORT_HELP_OPTION, VERSION_OPTION};

}  // namespace glymr
