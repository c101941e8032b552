#pragma once
// The keyboard buffer as the old console service presented it. A keystroke
// with a character gives its code; one without (a function or cursor key)
// gives 0 on one read and its scan code on the next. The first read already
// takes the keystroke out of the buffer, so while the scan code is held back
// for the next read, the buffer reports nothing waiting unless more
// keystrokes are in it.
#include <cstdint>
#include <deque>
#include <optional>

namespace glymr {

struct Keystroke {
    std::uint8_t code;       // 0 for a key without a character
    std::uint8_t scan_code;  // read after the 0; unused otherwise
};

// What the viewer ends on, and what closing the window gives.
inline constexpr std::uint8_t ESCAPE_KEY = 27;

constexpr Keystroke character_key(std::uint8_t code) { return {code, 0}; }
constexpr Keystroke extended_key(std::uint8_t scan_code) { return {0, scan_code}; }

class KeyQueue {
public:
    void push(Keystroke keystroke) { waiting_.push_back(keystroke); }

    // A keystroke is in the buffer; the held-back scan code does not count.
    bool keystroke_waiting() const { return !waiting_.empty(); }
    // take_code() would give a code without waiting.
    bool code_ready() const { return held_back_.has_value() || keystroke_waiting(); }
    // The next code; 0 when none is ready (callers wait for one first).
    std::uint8_t take_code();

private:
    std::deque<Keystroke> waiting_;
    std::optional<std::uint8_t> held_back_;
};

}  // namespace glymr
