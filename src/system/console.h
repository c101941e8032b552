#pragma once
// Console output before (and, for a failed snapshot, during) graphics mode.
// Every message reaches the user at once, also one without a line end, since
// several messages usually build up one line together.
#include <ostream>
#include <string_view>

namespace glymr {

struct Console {
    std::ostream& out;

    void say(std::string_view text) const
    {
        out << text;
        out.flush();
    }
};

}  // namespace glymr
