/*
 * Gathers written text until a flush, which makes it the last message in place of the one before.
 */
#include "system/message_log.h"

namespace glymr {

std::string MessageLog::last() const
{
    std::string message = last_;
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return message;
}

MessageLog::int_type MessageLog::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streamsize MessageLog::xsputn(const char* text, std::streamsize count)
{
    pending_.append(text, static_cast<std::size_t>(count));
    return count;
}

int MessageLog::sync()
{
    // A flush with nothing pending keeps the earlier message. A moved-from string has unspecified
    // contents, hence the clear.
    if (!pending_.empty()) last_ = std::move(pending_);
    pending_.clear();
    return 0;
}

}  // namespace glymr
