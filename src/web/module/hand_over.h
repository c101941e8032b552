#pragma once
// Texts handed to the page's script: each is kept in the object the
// script holds (a session, an import) until that object's next call, and
// the script copies it out before then.
#include <string>
#include <utility>

namespace glymr {

template <typename Holder>
const char* hand_over(Holder* holder, std::string text)
{
    holder->text = std::move(text);
    return holder->text.c_str();
}

}  // namespace glymr
