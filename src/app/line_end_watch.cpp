/*
 * Forwards single characters and whole runs to the target, noting after each accepted write
 * whether it ended a line.
 */
#include "app/line_end_watch.h"

namespace glymr {

LineEndWatch::int_type LineEndWatch::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const int_type put = target_.sputc(traits_type::to_char_type(c));
    if (!traits_type::eq_int_type(put, traits_type::eof())) mid_line_ = traits_type::to_char_type(c) != '\n';
    return put;
}

std::streamsize LineEndWatch::xsputn(const char* text, std::streamsize count)
{
    const std::streamsize put = target_.sputn(text, count);
    // Judges by the bytes taken: "ab\n" cut to two leaves mid_line_ true.
    if (put > 0) mid_line_ = text[put - 1] != '\n';
    return put;
}

}  // namespace glymr
