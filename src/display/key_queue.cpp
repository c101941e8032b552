/*
 * Hands out keystrokes one code per read; a held-back scan code goes out before any keystroke
 * still in the buffer.
 */
#include "display/key_queue.h"

namespace glymr {

std::uint8_t KeyQueue::take_code()
{
    if (held_back_) {
        const std::uint8_t scan_code = *held_back_;
        held_back_.reset();
        return scan_code;
    }
    if (waiting_.empty()) return 0;
    const Keystroke keystroke = waiting_.front();
    waiting_.pop_front();
    if (keystroke.code == 0) held_back_ = keystroke.scan_code;
    return keystroke.code;
}

}  // namespace glymr
