#pragma once
// A one-line progress bar on the terminal: shown only once the work has
// taken longer than a moment, redrawn a few times a second, erased at the end.
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace glymr {

class ProgressBar {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Shows nothing at all unless `enabled` (standard error is a terminal
    // and --quiet was not given).
    ProgressBar(std::ostream& out, bool enabled, Clock now = std::chrono::steady_clock::now);

    void start(std::string label, std::int64_t total);
    void advance(std::int64_t done);
    // Erases the bar if it was shown.
    void finish();

private:
    void draw();

    std::ostream& out_;
    bool enabled_;
    Clock now_;
    std::string label_;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    std::chrono::steady_clock::time_point started_{};
    std::chrono::steady_clock::time_point drawn_at_{};
    std::size_t drawn_length_ = 0;  // 0 while nothing is on the line
};

}  // namespace glymr
