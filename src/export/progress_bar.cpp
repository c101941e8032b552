/*
 * Draws a text progress bar on one terminal line by returning to the line's start and writing over
 * it. start sets the label, total and starting time, advance decides whether a redraw is due, and
 * finish blanks the line. The drawn length doubles as the sign that a bar is showing.
 */
#include "export/progress_bar.h"

#include <algorithm>

namespace glymr {

namespace {

constexpr auto SHOW_AFTER = std::chrono::milliseconds(500);
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);
constexpr std::int64_t BAR_CELLS = 30;
constexpr std::size_t LABEL_LENGTH = 24;

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, bool enabled, Clock now)
    : out_(out), enabled_(enabled), now_(std::move(now))
{
}

void ProgressBar::start(std::string label, std::int64_t total)
{
    if (!enabled_) return;
    // Keeps the end of a long label: 30 characters become "..." and the last 21, which makes 24.
    label_ = label.size() > LABEL_LENGTH ? "..." + label.substr(label.size() - (LABEL_LENGTH - 3)) : std::move(label);
    total_ = total;
    done_ = 0;
    started_ = now_();
    drawn_length_ = 0;
}

void ProgressBar::advance(std::int64_t done)
{
    if (!enabled_) return;
    done_ = done;
    const auto now = now_();
    if (now - started_ < SHOW_AFTER) return;
    // The last step is drawn however recent the previous drawing, and so is the first one after
    // finish has erased the bar.
    if (drawn_length_ > 0 && now - drawn_at_ < REDRAW_EVERY && done_ < total_) return;
    drawn_at_ = now;
    draw();
}

void ProgressBar::finish()
{
    if (!enabled_ || drawn_length_ == 0) return;
    out_ << '\r' << std::string(drawn_length_, ' ') << '\r';
    out_.flush();
    drawn_length_ = 0;
}

void ProgressBar::draw()
{
    // Multiplied before dividing, as whole numbers would lose the fraction: 5 of 12 fills 5 * 30 /
    // 12 = 12 cells. A total of 0 shows an empty bar.
    const std::int64_t filled = total_ > 0 ? std::clamp<std::int64_t>(done_ * BAR_CELLS / total_, 0, BAR_CELLS) : 0;
    const std::string line = label_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                             std::string(static_cast<std::size_t>(BAR_CELLS - filled), '.') + "] " +
                             std::to_string(done_) + "/" + std::to_string(total_);
    out_ << '\r' << line;
    // A shorter line than the last leaves no characters of it behind.
    if (line.size() < drawn_length_) out_ << std::string(drawn_length_ - line.size(), ' ');
    out_.flush();
    // Keeps the longest length drawn, so that finish blanks every column used.
    drawn_length_ = std::max(drawn_length_, line.size());
}

}  // namespace glymr
