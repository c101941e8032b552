/*
 * Checks that read_console_key takes one key from a terminal without waiting for Enter, puts the
 * terminal's settings back, and reads single bytes from a pipe. The terminal tests use a
 * pseudo-terminal: the reader runs on its `terminal` side in another thread or process, while the
 * test holds the `controller` side, where typing goes in and echo would come out. Each first waits
 * for the reader to switch modes, then types or interrupts, and compares the settings with those
 * saved in SetUp.
 */
#include "display/console_key.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace glymr {
namespace {

bool readable(int fd)
{
    pollfd watched = {fd, POLLIN, 0};
    return poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN) != 0;
}

std::string read_available(int fd)
{
    std::string bytes;
    char chunk[64];
    while (readable(fd)) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

void write_all(int fd, const std::string& bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// A pseudo-terminal in its usual line-by-line mode with echo.
class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(terminal, &original), 0);
        // Both must be on at the start, or the later checks for a mode change and for missing echo
        // would prove nothing.
        ASSERT_NE(original.c_lflag & ICANON, 0u);
        ASSERT_NE(original.c_lflag & ECHO, 0u);
    }
    void TearDown() override
    {
        close(controller);
        close(terminal);
    }

    // The settings belong to the terminal, not to a process, so a change made by a forked child
    // shows here too.
    bool single_key_mode() const
    {
        termios now{};
        return tcgetattr(terminal, &now) == 0 && (now.c_lflag & ICANON) == 0;
    }
    // Waits until the reader has switched the terminal over (or gives up).
    bool await_single_key_mode() const
    {
        // Up to 500 waits of 10 ms, about 5 seconds. Typing sooner would meet line mode, which
        // echoes and holds bytes back until Enter.
        for (int tries = 0; tries < 500 && !single_key_mode(); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return single_key_mode();
    }
    void expect_settings_restored() const
    {
        termios now{};
        ASSERT_EQ(tcgetattr(terminal, &now), 0);
        EXPECT_EQ(now.c_lflag, original.c_lflag);
        EXPECT_EQ(now.c_cc[VMIN], original.c_cc[VMIN]);
        EXPECT_EQ(now.c_cc[VTIME], original.c_cc[VTIME]);
    }

    int controller = -1;
    int terminal = -1;
    termios original{};
};

TEST_F(Terminal, OneKeystrokeWithoutEchoOrEnterLeavesNothingBehind)
{
    struct Case {
        const char* name;
        std::string typed;
        std::uint8_t key;
    };
    // A key may send several bytes: an arrow sends ESC, `[` and `A`. The first byte is the result
    // and the rest must be used up, not left for the next reader.
    const std::vector<Case> cases = {
        {"a letter", "x", 'x'},
        {"an arrow key", "\x1b[A", 27},
        {"a function key", "\x1bOP", 27},
        {"a lone Escape", "\x1b", 27},
        {"a non-ASCII character", "\xC3\xA9", 0xC3},
        {"two letters typed ahead", "ab", 'a'},
    };
    for (const Case& c : cases) {
        auto key = std::async(std::launch::async, [&] { return read_console_key(terminal); });
        ASSERT_TRUE(await_single_key_mode()) << c.name;
        write_all(controller, c.typed);
        ASSERT_EQ(key.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.name;
        EXPECT_EQ(key.get(), c.key) << c.name;
        expect_settings_restored();
        EXPECT_FALSE(readable(terminal)) << c.name << ": bytes left behind";
        EXPECT_EQ(read_available(controller), "") << c.name << ": echoed";
    }
}

TEST_F(Terminal, InterruptRestoresTheTerminalThenEndsTheProgram)
{
    // The interrupt ends the whole process, so the reader needs one of its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        read_console_key(terminal);
        _exit(0);  // only reached when the interrupt did not end the program
    }
    // An interrupt before the switch would end the child with nothing to restore.
    ASSERT_TRUE(await_single_key_mode());
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGINT);
    }
    expect_settings_restored();
}

class Pipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(ends), 0); }
    void TearDown() override
    {
        for (int end : ends) {
            if (end >= 0) close(end);
        }
    }
    int ends[2] = {-1, -1};
};

TEST_F(Pipe, NotATerminalReadsOneByte)
{
    write_all(ends[1], "q\nrest");
    EXPECT_EQ(read_console_key(ends[0]), 'q');
    EXPECT_EQ(read_console_key(ends[0]), '\n');
    // Unlike on a terminal, what follows the byte stays in the pipe for the next read.
    char next = 0;
    ASSERT_EQ(read(ends[0], &next, 1), 1);
    EXPECT_EQ(next, 'r');
}

TEST_F(Pipe, EndOfInputCountsAsTheKey)
{
    // With the only writing end closed, a read reports end of input instead of waiting.
    close(ends[1]);
    // Marks the end as closed, so TearDown does not close the same number a second time.
    ends[1] = -1;
    auto key = std::async(std::launch::async, [&] { return read_console_key(ends[0]); });
    ASSERT_EQ(key.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(key.get(), 0);
}

}  // namespace
}  // namespace glymr
