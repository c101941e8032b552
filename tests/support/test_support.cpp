/*
 * Gives tests scratch folders, file helpers, resource limits and child processes. A Spawned forks
 * the program with three pipes, and finish() gathers both output streams, enforces the deadline
 * and reaps the child; the run_program and run_glymr helpers wrap that sequence. Limits are either
 * put on this process for the life of a FileSizeLimit or set in the child between fork and exec.
 * The last helpers search for a workable memory limit and watch /proc for a signal handler.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

namespace glymr::testing {

TempDir::TempDir()
{
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("glymr-test-" + std::to_string(seed()));
        // create_directory gives false when the name already exists, so a folder left by another
        // run is not adopted and a new number is tried.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch folder");
}

TempDir::~TempDir()
{
    // Errors go into this code rather than being thrown, since an exception leaving a destructor
    // would end the test program.
    std::error_code ignored;
    // Tests may leave read-only folders behind; give them back their write bit first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator opens a folder only when it is advanced, so the rights added here also let
        // the walk enter a folder that was unreadable.
        if (it->is_directory(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    // The walk visits only what lies below path_, so the scratch folder itself needs its own call.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
    // With the signal ignored, a write past the limit fails with EFBIG.
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
}

void write_file(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also sets the stream's error state and turns the write into a no-op, so this
    // one check covers both.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Stream buffer iterators skip no whitespace, so the bytes arrive unchanged.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> names_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The order of directory iteration is unspecified; sorting lets tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

std::time_t local_noon_in(int year)
{
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 2000 becomes 100 and June is 5.
    local.tm_year = year - 1900;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 12;
    // A negative value leaves it to mktime to work out whether daylight saving time applies on
    // that day.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

struct stat stat_of(const std::filesystem::path& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path.string());
    return info;
}

void set_times(const std::filesystem::path& path, const timespec& time)
{
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {time, time};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot date " + path.string());
}

namespace {

// Does a single read, which blocks if nothing is ready, so finish() polls first. At end of stream
// or on an error `into` keeps its length, and finish() takes that as the stream's end.
void drain(int fd, std::string& into)
{
    char buffer[65536];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
}

}  // namespace

Spawned::Spawned(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& working_dir, const std::vector<std::string>& environment,
                 const ChildSettings& settings)
{
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The child must not keep the write end of its own input pipe, or it would never see end
        // of input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        // Comes before the open and the exec, so a relative output file or program path is
        // resolved in working_dir. Setup failures exit with 126, a failed exec with 127.
        if (chdir(working_dir.c_str()) != 0) _exit(126);
        if (!settings.output_file.empty()) {
            // O_CLOEXEC drops this extra descriptor at the exec; the copy that dup2 puts on 1 does
            // not carry the flag and stays open.
            const int out = open(settings.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out < 0 || dup2(out, 1) < 0) _exit(126);
        }
        if (settings.file_size_limit != RLIM_INFINITY) {
            const rlimit limit{settings.file_size_limit, settings.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
            // An ignored signal stays ignored across exec, so without this a FileSizeLimit alive
            // in the test would change how the program meets the limit.
            signal(SIGXFSZ, SIG_DFL);
        }
        if (settings.address_space_limit != RLIM_INFINITY) {
            const rlimit limit{settings.address_space_limit, settings.address_space_limit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        // putenv keeps the pointer instead of copying, which works because the strings live until
        // execv replaces the process.
        for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent held the write ends of the output pipes, finish() would never see them
    // close.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    input_ = in_pipe[1];
    output_ = out_pipe[0];
    errors_ = err_pipe[0];
    // Writing to a child that has already ended then returns an error instead of killing the test
    // program. The setting stays in force for the whole process.
    signal(SIGPIPE, SIG_IGN);
}

Spawned::~Spawned()
{
    // A timeout of zero has passed by the first check, so a child not yet collected is killed and
    // reaped.
    if (pid_ > 0) finish(0);
}

void Spawned::send(const std::string& input)
{
    if (input_ < 0 || input.empty()) return;
    ssize_t ignored = write(input_, input.data(), input.size());
    (void)ignored;
}

void Spawned::close_input()
{
    if (input_ >= 0) close(input_);
    // The -1 makes a second call harmless; the number could by then belong to another file.
    input_ = -1;
}

RunResult Spawned::finish(int timeout_seconds)
{
    RunResult result;
    // After the first call pid_ is -1, so a later one returns an empty result with exit status -1.
    if (pid_ <= 0) return result;
    close_input();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    bool out_open = true, err_open = true;
    // Both streams are read in the same loop, so the child cannot stall on a full pipe while the
    // other one is awaited.
    while (out_open || err_open) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            result.timed_out = true;
            break;
        }
        pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
        // The 100 ms wait lets the deadline be checked even when the child is silent. An
        // interrupted poll is simply retried.
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN, and the read that finds the end
            // must still happen.
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            std::string& target = i == 0 ? result.out : result.err;
            std::size_t before = target.size();
            drain(fds[i].fd, target);
            if (target.size() == before) (i == 0 ? out_open : err_open) = false;
        }
    }
    close(output_);
    close(errors_);
    int status = 0;
    waitpid(pid_, &status, 0);
    // The number may be reused once the child is reaped, so it is forgotten here.
    pid_ = -1;
    // Death by a signal, including the kill at the deadline, gives -1.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& working_dir, const std::string& input, int timeout_seconds)
{
    Spawned child(program, args, working_dir);
    child.send(input);
    return child.finish(timeout_seconds);
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& working_dir, const ChildSettings& settings, int timeout_seconds)
{
    Spawned child(program, args, working_dir, {}, settings);
    return child.finish(timeout_seconds);
}

namespace {

// The line of /proc/<pid>/status that begins with `field`, without it;
// empty once the process is gone.
std::string status_field(int pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return line.substr(field.size());
    return "";
}

}  // namespace

rlim_t least_address_space(const std::function<bool(rlim_t bytes)>& runs_under)
{
    rlim_t enough = 4096, too_little = 1;  // MiB
    if (!runs_under(enough << 20)) return 0;
    // Bisects in MiB, assuming that more memory never hurts: `enough` has been seen to work,
    // `too_little` is taken to fail. If 100 MiB is the least that works, the trials go 2048, 1024,
    // 512, 256, 128, 64, 96, 112, 104, 100, 98, 99, and the result is 100 << 20.
    while (enough - too_little > 1) {
        const rlim_t middle = (enough + too_little) / 2;
        (runs_under(middle << 20) ? enough : too_little) = middle;
    }
    return enough << 20;
}

bool wait_until_handled(int pid, int signal)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string state = status_field(pid, "State:");
        // A child that ended but was not yet collected still has its /proc entry, in state Z.
        if (state.empty() || state.find('Z') != std::string::npos) return false;
        const unsigned long long caught = std::stoull(status_field(pid, "SigCgt:"), nullptr, 16);
        // SigCgt is a hexadecimal mask in which signal n is bit n - 1: SIGTERM, 15, shows as
        // 0x4000.
        if ((caught >> (signal - 1) & 1) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

RunResult run_glymr(const std::vector<std::string>& args, const std::filesystem::path& working_dir,
                    const std::string& input, int timeout_seconds)
{
    // execv searches no PATH, so GLYMR_BINARY has to be a path; a relative one would be looked up
    // from working_dir.
    return run_program(GLYMR_BINARY, args, working_dir, input, timeout_seconds);
}

}  // namespace glymr::testing
