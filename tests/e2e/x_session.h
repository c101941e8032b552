#pragma once
// A private X server (Xvfb) for end-to-end tests of the real window: keys
// are typed into it with xdotool as a user would, and its screen can be
// captured with xwd.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace glymr::testing {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row-major from the top left

    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

class XSession {
public:
    // Starts Xvfb with a screen of width × height; fails the test (with a
    // message naming the missing package) when Xvfb or xdotool is absent.
    XSession(int width, int height);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool running() const { return server_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }

    // Runs a command with DISPLAY set to this server; gives its standard
    // output, or nothing when it failed.
    std::optional<std::string> run(const std::vector<std::string>& command, int timeout_seconds = 20) const;

    // Waits until a window whose title matches `title` (a regular expression,
    // as xdotool takes it) is mapped; its id.
    std::optional<std::string> wait_for_window(const std::string& title, int timeout_seconds = 20) const;

    // Types X key names (e.g. "period", "s", "Escape") into the focused window.
    bool type_keys(const std::vector<std::string>& keys) const;

    std::optional<Screenshot> capture() const;

    // Asks the window to close, as a window manager's close button does.
    bool request_close(const std::string& window) const;

private:
    pid_t server_ = -1;
    std::string display_;
};

// Whether `program` can be found on PATH.
bool program_available(const std::string& program);

}  // namespace glymr::testing
