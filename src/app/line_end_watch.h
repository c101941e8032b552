#pragma once
// A stream buffer that passes every byte on to another and remembers whether
// the last one ended a line: the viewer's last message ("Happy hunting!")
// has no line end, and a shell prompt would land right after it.
#include <streambuf>

namespace glymr {

class LineEndWatch final : public std::streambuf {
public:
    explicit LineEndWatch(std::streambuf& target) : target_(target) {}

    // True when something was written and the last byte was no line end.
    bool mid_line() const { return mid_line_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return target_.pubsync(); }

private:
    std::streambuf& target_;
    bool mid_line_ = false;
};

}  // namespace glymr
