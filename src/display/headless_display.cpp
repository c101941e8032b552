/*
 * Plays a scripted user against the viewer and keeps what the viewer did for later checks. Key
 * codes pass from the script through keystrokes_of into the queue only when a read or a wait finds
 * nothing to give, so key_available alone never brings a batch. A frame is copied as it is
 * presented, together with the palette current then, so later changes leave it as it was.
 */
#include "display/headless_display.h"

#include <algorithm>
#include <utility>

namespace glymr {
namespace {

// Splits codes into keystrokes: a 0 takes the code after it along.
std::vector<Keystroke> keystrokes_of(const HeadlessDisplay::KeyBatch& codes)
{
    std::vector<Keystroke> keystrokes;
    for (std::size_t at = 0; at < codes.size(); ++at) {
        if (codes[at] == 0 && at + 1 < codes.size()) {
            // Steps over the scan code as well: {0, 72, 65} gives two keystrokes, extended 72 and
            // then character 65.
            keystrokes.push_back(extended_key(codes[++at]));
        } else {
            keystrokes.push_back(character_key(codes[at]));
        }
    }
    return keystrokes;
}

}  // namespace

HeadlessDisplay::HeadlessDisplay(std::vector<KeyBatch> script) : script_(std::move(script)) {}

std::vector<HeadlessDisplay::KeyBatch> HeadlessDisplay::one_per_frame(const std::vector<std::uint8_t>& codes)
{
    std::vector<KeyBatch> batches;
    for (const Keystroke& keystroke : keystrokes_of(codes)) {
        // A lone 0 at the end becomes {0, 0}, which splits back into the same single keystroke.
        batches.push_back(keystroke.code == 0 ? KeyBatch{0, keystroke.scan_code} : KeyBatch{keystroke.code});
    }
    return batches;
}

void HeadlessDisplay::fail_graphics_mode(std::string reason) { failure_ = std::move(reason); }

int HeadlessDisplay::enter_graphics_mode(std::string& why)
{
    calls_.push_back(DisplayCall::enter_graphics_mode);
    if (failure_) {
        why = *failure_;
        return -1;
    }
    graphics_mode_ = true;
    return 0;
}

void HeadlessDisplay::leave_graphics_mode()
{
    calls_.push_back(DisplayCall::leave_graphics_mode);
    graphics_mode_ = false;
}

void HeadlessDisplay::set_palette(const Palette& palette)
{
    calls_.push_back(DisplayCall::set_palette);
    current_ = &palette;
}

void HeadlessDisplay::wait_vertical_retrace() { calls_.push_back(DisplayCall::wait_vertical_retrace); }

void HeadlessDisplay::present_screen(const ScreenBuffer& screen)
{
    calls_.push_back(DisplayCall::present_screen);
    RecordedFrame& frame = frames_.emplace_back();
    copy_visible_picture(screen, frame.pixels);
    if (current_ != nullptr) frame.palette = *current_;
}

void HeadlessDisplay::show_status(std::string_view text, std::string_view note)
{
    statuses_.push_back({std::string(text), std::string(note)});
}

int HeadlessDisplay::key_available() { return keys_.keystroke_waiting() ? 1 : 0; }

std::uint8_t HeadlessDisplay::read_key()
{
    // A held-back scan code counts as ready, so it is read before another batch arrives.
    if (!keys_.code_ready()) deliver_next_batch();
    return keys_.take_code();
}

void HeadlessDisplay::wait_for_key()
{
    if (!keys_.keystroke_waiting()) deliver_next_batch();
}

int HeadlessDisplay::count(DisplayCall call) const
{
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void HeadlessDisplay::deliver_next_batch()
{
    // Empty batches are passed over, since they would leave the caller with nothing to read.
    while (!keys_.keystroke_waiting() && next_batch_ < script_.size()) {
        for (const Keystroke& keystroke : keystrokes_of(script_[next_batch_++])) keys_.push(keystroke);
    }
    if (!keys_.keystroke_waiting()) {
        ran_out_ = true;
        // Each further wait pushes another Escape, so a viewer loop never hangs here.
        keys_.push(character_key(ESCAPE_KEY));
    }
}

}  // namespace glymr
