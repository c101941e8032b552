// The real program on a terminal of its own: the line its last text leaves
// open is ended when it exits, so that the shell's prompt starts a line of
// its own. (Through a pipe the texts come exactly as they are.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "e2e/x_session.h"
#include "glymr_version.h"
#include "support/test_support.h"

namespace glymr {
namespace {

const std::string SAMPLE = std::string(GLYMR_BUILD_DIR) + "/samples/FIGHTER.WC1";

// The program started on a pseudo-terminal: standard input, output and error
// are all the terminal, as in a shell.
class TerminalRun {
public:
    TerminalRun(const std::vector<std::string>& args, const std::filesystem::path& folder,
                const std::string& display = "")
    {
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
            // Only standard output is watched: what a library says on
            // standard error (a sanitizer's summary) may come after it.
            const int nowhere = open("/dev/null", O_WRONLY);
            if (nowhere < 0 || dup2(nowhere, STDERR_FILENO) < 0) _exit(125);
            std::vector<char*> argv{const_cast<char*>(GLYMR_BINARY)};
            for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(GLYMR_BINARY, argv.data());
            _exit(127);
        }
    }

    ~TerminalRun()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0) close(terminal_);
    }

    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    bool started() const { return pid_ > 0; }

    // Reads what the program shows until `text` has appeared; false when it
    // does not within `timeout_seconds`, or the program ends first.
    bool wait_for(const std::string& text, int timeout_seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
        while (shown_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || !read_some()) return false;
        }
        return true;
    }

    void type(const std::string& keys) { ASSERT_EQ(write(terminal_, keys.data(), keys.size()), ssize_t(keys.size())); }

    // Everything shown until the program ended, and its exit status (-1
    // when it had to be killed after `timeout_seconds`).
    std::pair<std::string, int> finish(int timeout_seconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
        while (std::chrono::steady_clock::now() < deadline && read_some()) {
        }
        int status = 0;
        if (std::chrono::steady_clock::now() >= deadline) kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return {shown_, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

private:
    // Takes what is there within a tenth of a second; false once the
    // terminal is closed, which it is when the program has ended.
    bool read_some()
    {
        pollfd waiting{terminal_, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) return true;
        char block[4096];
        const ssize_t got = read(terminal_, block, sizeof block);
        if (got <= 0) return false;
        shown_.append(block, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    std::string shown_;
};

TEST(Terminal, TextsThatEndTheirLineGetNoSecondLineEnd)
{
    testing::TempDir dir;
    TerminalRun run({"--version"}, dir.path());
    ASSERT_TRUE(run.started());
    // The terminal turns every line end into a carriage return and a line feed.
    EXPECT_EQ(run.finish(), std::pair("glymr (Glymmer) " + std::string(PROGRAM_VERSION) + "\r\n", 0));
}

TEST(Terminal, TheViewersLastLineIsEndedAtExit)
{
    ASSERT_TRUE(std::filesystem::exists(SAMPLE)) << SAMPLE << " is made by the build (glymr-samples)";
    testing::XSession x(800, 600);
    ASSERT_TRUE(x.running());
    testing::TempDir dir;
    TerminalRun run({SAMPLE}, dir.path(), x.display());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for("Press any key..."));
    run.type("k");
    auto window = x.wait_for_window("Glymmer");
    ASSERT_TRUE(window) << "no window appeared";
    ASSERT_TRUE(x.request_close(*window));
    const auto [shown, status] = run.finish();
    EXPECT_EQ(status, 0);
    // The key may be echoed when it comes before the terminal is set to take
    // it unseen.
    EXPECT_TRUE(shown.ends_with("Happy hunting!\r\n")) << shown.substr(shown.rfind("Ready to view"));
}

}  // namespace
}  // namespace glymr
