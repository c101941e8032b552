#pragma once
// Keeps apart the messages said on a Console: each flush ends one. The
// exporter runs the viewer's loader silently and passes on only the message
// of a failure, not the progress said before it.
#include <streambuf>
#include <string>

namespace glymr {

class MessageLog : public std::streambuf {
public:
    // The last message, its line end removed.
    std::string last() const;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    std::string pending_;
    std::string last_;
};

}  // namespace glymr
