#pragma once
// A display without a screen, for tests: it serves key codes from a script,
// with the same 0-and-scan-code behaviour as the real keyboard, and records
// every frame shown and every call made of it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "palette/dac_colours.h"
#include "display/display.h"
#include "display/key_queue.h"

namespace glymr {

enum class DisplayCall {
    enter_graphics_mode,
    leave_graphics_mode,
    set_palette,
    wait_vertical_retrace,
    present_screen,
};

struct RecordedFrame {
    VisiblePicture pixels;
    std::optional<Palette> palette;  // a copy of the current palette; empty when none was current
};

struct ShownStatus {
    std::string text;
    std::string note;
};

class HeadlessDisplay final : public Display {
public:
    // What the user types while the viewer draws one frame. Within a batch a
    // 0 and the code after it form one keystroke (a key without a character);
    // a 0 at the very end of a batch is followed by scan code 0.
    using KeyBatch = std::vector<std::uint8_t>;

    // Each batch arrives whole the next time the viewer waits for a key
    // (wait_for_key, or read_key with no code ready). Once the script is used
    // up, waiting gives Escape (27) and ran_out_of_keys() turns true.
    explicit HeadlessDisplay(std::vector<KeyBatch> script = {});

    // The codes as one keystroke per frame.
    static std::vector<KeyBatch> one_per_frame(const std::vector<std::uint8_t>& codes);

    // Every later enter_graphics_mode fails with `reason`.
    void fail_graphics_mode(std::string reason);

    int enter_graphics_mode(std::string& why) override;
    void leave_graphics_mode() override;
    void set_palette(const Palette& palette) override;
    void wait_vertical_retrace() override;
    void present_screen(const ScreenBuffer& screen) override;
    int key_available() override;
    std::uint8_t read_key() override;
    void wait_for_key() override;
    void show_status(std::string_view text, std::string_view note) override;
    const Palette* current_palette() const override { return current_; }

    const std::vector<RecordedFrame>& frames() const { return frames_; }
    // Every status line shown, in order.
    const std::vector<ShownStatus>& statuses() const { return statuses_; }
    // The calls above, other than the keyboard's, in the order made.
    const std::vector<DisplayCall>& calls() const { return calls_; }
    int count(DisplayCall call) const;
    bool in_graphics_mode() const { return graphics_mode_; }
    bool ran_out_of_keys() const { return ran_out_; }

private:
    // Makes the next batch that holds a keystroke arrive, or Escape when
    // there is none left.
    void deliver_next_batch();

    std::vector<KeyBatch> script_;
    std::size_t next_batch_ = 0;
    KeyQueue keys_;
    bool ran_out_ = false;
    std::optional<std::string> failure_;
    bool graphics_mode_ = false;
    const Palette* current_ = nullptr;
    std::vector<RecordedFrame> frames_;
    std::vector<ShownStatus> statuses_;
    std::vector<DisplayCall> calls_;
};

}  // namespace glymr
