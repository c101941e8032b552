/*
 * Walks the text one UTF-8 sequence at a time, copying printable ones and putting a single '?' for
 * each control character or undecodable byte, so the result is never longer than the input.
 */
#include "system/shown_name.h"

#include "system/utf8.h"

namespace glymr {

namespace {

constexpr unsigned char UTF8_C1_LEAD = 0xC2;  // U+0080..U+00BF; U+0080..U+009F are C1
constexpr unsigned char LAST_C1_TAIL = 0x9F;

bool control_sequence(std::string_view sequence)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 1) return byte(0) < ' ' || byte(0) == 0x7F;
    return sequence.size() == 2 && byte(0) == UTF8_C1_LEAD && byte(1) <= LAST_C1_TAIL;
}

}  // namespace

std::string shown_name(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = utf8_sequence(text);
        // A length of 0 still takes one byte, so the loop always advances and decoding resumes at
        // the next byte.
        const std::string_view sequence = text.substr(0, length == 0 ? 1 : length);
        if (length == 0 || control_sequence(sequence))
            shown += '?';
        else
            shown += sequence;
        text.remove_prefix(sequence.size());
    }
    return shown;
}

}  // namespace glymr
