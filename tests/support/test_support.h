#pragma once
// Helpers shared by the test programs: scratch folders, whole-file reads and
// writes, a full disk, and running the real glymr binary as a user would.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace glymr::testing {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
constexpr bool ADDRESS_SANITIZER = __has_feature(address_sanitizer);
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

// Why a test that limits the address space is skipped under AddressSanitizer.
inline constexpr const char* NO_ADDRESS_LIMIT_UNDER_ASAN =
    "AddressSanitizer reserves terabytes of address space, so no address space limit can be set under it; the "
    "plain build runs this test";

using Bytes = std::vector<std::uint8_t>;

// A fresh folder below the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// While it lives, this process writes files of at most `limit` bytes, as on
// a full disk: a write beyond fails, instead of the signal ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t saved_handler_;
};

void write_file(const std::filesystem::path& path, const Bytes& bytes);
Bytes read_file(const std::filesystem::path& path);
// The names of the entries of `folder`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// Noon on 15 June of `year`, local time, the way the date query reads it.
std::time_t local_noon_in(int year);
// What stat(2) says of `path`.
struct stat stat_of(const std::filesystem::path& path);
// Sets the modification and access times of `path`.
void set_times(const std::filesystem::path& path, const timespec& time);

struct RunResult {
    int exit_status = -1;  // 0..255, or -1 when the program did not exit normally
    std::string out;       // everything written to standard output
    std::string err;       // everything written to standard error
    bool timed_out = false;
};

// What a spawned program meets besides its arguments: limits set in the
// child before it starts (with a file size limit, SIGXFSZ is back at its
// default, so the program must ignore it itself), and standard output sent
// to a file, such as /dev/full, instead of the pipe.
struct ChildSettings {
    rlim_t file_size_limit = RLIM_INFINITY;      // RLIMIT_FSIZE, bytes
    rlim_t address_space_limit = RLIM_INFINITY;  // RLIMIT_AS, bytes
    std::string output_file;                     // empty: the pipe
};

// A program started in the background with pipes on its standard streams.
class Spawned {
public:
    // `environment` entries NAME=VALUE are added to the test's own.
    Spawned(const std::string& program, const std::vector<std::string>& args,
            const std::filesystem::path& working_dir, const std::vector<std::string>& environment = {},
            const ChildSettings& settings = {});
    ~Spawned();
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    void send(const std::string& input);
    void close_input();
    // The program's process id, for a signal; -1 once it has been collected.
    int pid() const { return pid_; }
    // Closes standard input, collects the output until the program ends and
    // gives its status; kills it after `timeout_seconds`.
    RunResult finish(int timeout_seconds);

private:
    int pid_ = -1;
    int input_ = -1, output_ = -1, errors_ = -1;
};

// Runs `program` with `args` in `working_dir`, feeding `input` on standard
// input (then end of input). Kills it after `timeout_seconds`.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& working_dir, const std::string& input = "",
                      int timeout_seconds = 60);

// The same, in a child with `settings`.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& working_dir, const ChildSettings& settings,
                      int timeout_seconds = 60);

// The least address space, to a MiB, under which `runs_under(bytes)` holds
// (a run of a program with RLIMIT_AS at `bytes`): a program, its libraries
// and the smallest work it is given. 0 when not even 4 GiB is enough.
rlim_t least_address_space(const std::function<bool(rlim_t bytes)>& runs_under);

// True once `pid` handles `signal` itself (its handler is installed); false
// when it ended first or a minute passed.
bool wait_until_handled(int pid, int signal);

// Runs the glymr binary built with the tests.
RunResult run_glymr(const std::vector<std::string>& args, const std::filesystem::path& working_dir,
                    const std::string& input = "", int timeout_seconds = 60);

}  // namespace glymr::testing
