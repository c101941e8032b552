/*
 * Runs a private Xvfb server for one test and works it through the command-line tools xdotool and
 * xwd, started with DISPLAY pointing at that server. The constructor forks the server and reads
 * back its display number, which the other calls need; running() tells whether both are there.
 * Window searches, key presses and captures go through run(), and a capture is decoded here from
 * XWD bytes into 0xRRGGBB pixels. The destructor ends the server.
 */
#include "e2e/x_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/test_support.h"

namespace glymr::testing {

namespace {

std::uint32_t be32_at(const std::string& bytes, std::size_t p)
{
    // Through unsigned char first: where char is signed, byte 0x80 would otherwise widen to
    // 0xFFFFFF80 and spill into the higher bytes. All four bytes from p must lie inside the
    // string.
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[p + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Shifts a masked channel down to 8 bits.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    std::uint32_t value = (pixel & mask) >> shift;
    std::uint32_t top = mask >> shift;
    // Scales any other width to 0..255: with mask 0xF800, shift is 11 and top 31, so a field of 31
    // gives 255 and one of 16 gives 131.
    return top == 255 ? value : value * 255 / top;
}

}  // namespace

bool program_available(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

XSession::XSession(int width, int height)
{
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
        if (!program_available(tool)) {
            ADD_FAILURE() << tool << " is not installed: run scripts/install_deps.sh test (packages xvfb, xdotool, x11-apps)";
            return;
        }
    }
    int ready[2];
    if (pipe(ready) != 0) return;
    server_ = fork();
    if (server_ == 0) {
        close(ready[0]);
        std::string fd = std::to_string(ready[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // The parent's copy of the write end has to go, or the read below would never meet end of file
    // if the server died without writing a number.
    close(ready[1]);
    // Xvfb writes the display number it chose once it accepts connections.
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) {
        ADD_FAILURE() << "Xvfb did not start";
        return;
    }
    display_ = ":" + number;
}

XSession::~XSession()
{
    // A pid of -1 passed to kill would signal every process the user may signal, hence the test;
    // waitpid then reaps the child.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

std::optional<std::string> XSession::run(const std::vector<std::string>& command, int timeout_seconds) const
{
    std::vector<std::string> args = {"DISPLAY=" + display_};
    args.insert(args.end(), command.begin(), command.end());
    RunResult result = run_program("/usr/bin/env", args, ".", "", timeout_seconds);
    if (result.exit_status != 0) return std::nullopt;
    return result.out;
}

std::optional<std::string> XSession::wait_for_window(const std::string& title, int timeout_seconds) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // xdotool fails while nothing matches, so no result means another try, not an error. Ids
        // come one per line and the first is taken.
        auto found = run({"xdotool", "search", "--onlyvisible", "--name", title});
        if (found && !found->empty()) return found->substr(0, found->find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

bool XSession::type_keys(const std::vector<std::string>& keys) const
{
    for (const auto& key : keys) {
        if (!run({"xdotool", "key", "--clearmodifiers", key})) return false;
        // One key per frame, as a user types: the viewer acts on the last key
        // of each frame only.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return true;
}

std::optional<Screenshot> XSession::capture() const
{
    auto dump = run({"xwd", "-root", "-silent"});
    if (!dump || dump->size() < 100) return std::nullopt;
    const std::string& d = *dump;
    const std::uint32_t header_size = be32_at(d, 0);
    Screenshot shot;
    shot.width = static_cast<int>(be32_at(d, 16));
    shot.height = static_cast<int>(be32_at(d, 20));
    const std::uint32_t byte_order = be32_at(d, 28);
    const std::uint32_t bits_per_pixel = be32_at(d, 44);
    const std::uint32_t bytes_per_line = be32_at(d, 48);
    const std::uint32_t red_mask = be32_at(d, 56), green_mask = be32_at(d, 60), blue_mask = be32_at(d, 64);
    const std::uint32_t colours = be32_at(d, 76);
    // Pixels follow the header, whose size includes the window name, and a colour table of 12
    // bytes an entry.
    const std::size_t pixels = header_size + colours * 12;
    // A 24-bit screen may be dumped packed, 3 bytes a pixel, in rows of a wider stride.
    const std::size_t step = bits_per_pixel / 8;
    if ((bits_per_pixel != 24 && bits_per_pixel != 32) ||
        d.size() < pixels + std::size_t{bytes_per_line} * shot.height)
        return std::nullopt;
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            std::size_t p = pixels + std::size_t{bytes_per_line} * y + step * x;
            auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(d[p + i])); };
            std::uint32_t value = 0;
            // Byte order 0 puts the lowest byte first: bytes 56 34 12 give 0x123456, as do 12 34
            // 56 in the other order.
            for (std::size_t i = 0; i < step; ++i)
                value |= b(i) << (8 * (byte_order == 0 ? i : step - 1 - i));
            shot.rgb[static_cast<std::size_t>(y) * shot.width + x] =
                channel(value, red_mask) << 16 | channel(value, green_mask) << 8 | channel(value, blue_mask);
        }
    }
    return shot;
}

}  // namespace glymr::testing
