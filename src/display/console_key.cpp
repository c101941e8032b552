#include "display/console_key.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace glymr {
namespace {

constexpr std::uint8_t ESCAPE = 27;
// How long the rest of a key's byte sequence may take to follow its first
// byte; terminals send it in one go, a remote link may split it.
constexpr int SEQUENCE_WAIT_MS = 50;

// The signals that end the program by default. While the terminal is
// changed they are kept pending, and watched through a descriptor, so that
// they act only once the terminal has been put back.
class HeldStopSignals {
public:
    HeldStopSignals()
    {
        sigemptyset(&signals_);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals_, signal);
        pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
        fd_ = signalfd(-1, &signals_, SFD_CLOEXEC | SFD_NONBLOCK);
        if (fd_ < 0) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    // A pending signal is delivered here, as it would have been at once.
    ~HeldStopSignals()
    {
        if (fd_ < 0) return;
        close(fd_);
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    HeldStopSignals(const HeldStopSignals&) = delete;
    HeldStopSignals& operator=(const HeldStopSignals&) = delete;

    // Readable while one of the signals is pending; -1 when they could not
    // be held.
    int fd() const { return fd_; }

private:
    sigset_t signals_{};
    sigset_t previous_{};
    int fd_ = -1;
};

std::uint8_t read_one_byte(int fd)
{
    std::uint8_t byte = 0;
    ssize_t got = 0;
    do {
        got = read(fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? byte : 0;
}

// Waits until the terminal has input or a stop signal is pending. True for
// input (or a terminal that can no longer be read).
bool wait_for_input(int fd, const HeldStopSignals& held)
{
    pollfd watched[2] = {{fd, POLLIN, 0}, {held.fd(), POLLIN, 0}};
    const nfds_t count = held.fd() < 0 ? 1 : 2;
    for (;;) {
        const int ready = poll(watched, count, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return true;
        if (count == 2 && (watched[1].revents & POLLIN) != 0) return false;
        if (watched[0].revents != 0) return true;
    }
}

// Reads the bytes of one keystroke and discards whatever else is queued, so
// nothing of it reaches the shell after the program ends.
std::uint8_t read_keystroke_bytes(int fd)
{
    std::uint8_t bytes[32];
    ssize_t got = 0;
    do {
        got = read(fd, bytes, sizeof bytes);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return 0;
    const bool sequence_may_follow = got == 1 && (bytes[0] == ESCAPE || bytes[0] >= 0x80);
    if (sequence_may_follow) {
        pollfd more = {fd, POLLIN, 0};
        if (poll(&more, 1, SEQUENCE_WAIT_MS) > 0) {
            std::uint8_t rest[32];
            [[maybe_unused]] const ssize_t ignored = read(fd, rest, sizeof rest);
        }
    }
    tcflush(fd, TCIFLUSH);
    return bytes[0];
}

}  // namespace

std::uint8_t read_console_key(int fd)
{
    termios saved{};
    if (isatty(fd) == 0 || tcgetattr(fd, &saved) != 0) return read_one_byte(fd);

    const HeldStopSignals held;
    termios single_keys = saved;
    single_keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    single_keys.c_cc[VMIN] = 1;
    single_keys.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &single_keys);

    const std::uint8_t key = wait_for_input(fd, held) ? read_keystroke_bytes(fd) : 0;
    tcsetattr(fd, TCSANOW, &saved);
    return key;
}

std::uint8_t read_console_key_from_stdin() { return read_console_key(STDIN_FILENO); }

}  // namespace glymr
