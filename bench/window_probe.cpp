// Watches a program's window from outside, on the X display it is started
// on: how long from the spawn until the window first shows anything but
// black, then, if asked, how much CPU the program uses while it sits idle,
// and finally asks the window to close as a window manager would.
//
//   glymr_window_probe [--idle SECONDS] -- COMMAND [ARGS...]
//
// Prints "first_frame_ms N", with --idle "idle_cpu_percent N", and
// "exit_status N". The program gets /dev/null for its input and output, so
// nothing in it waits for a terminal or writes to one. It runs in a process
// group of its own, which the probe ends whole when the program does not
// close in time or the probe itself is asked to end: a program started
// through another (/usr/bin/time) goes with it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace glymr {
namespace {

using Clock = std::chrono::steady_clock;

// How long a program may take to show its first frame or to close.
constexpr auto WINDOW_TIMEOUT = std::chrono::seconds(20);

struct ProbeOptions {
    int idle_seconds = 0;
    std::vector<char*> command;  // null-terminated, for execvp
};

std::optional<ProbeOptions> parse_options(int argc, char** argv)
{
    ProbeOptions options;
    int i = 1;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        if (std::string(argv[i]) == "--idle" && i + 1 < argc)
            options.idle_seconds = std::atoi(argv[++i]);
        else
            return std::nullopt;
    }
    for (++i; i < argc; ++i) options.command.push_back(argv[i]);
    if (options.command.empty()) return std::nullopt;
    options.command.push_back(nullptr);
    return options;
}

// The process group of the program started, for the signal handler; 0
// while there is none.
volatile sig_atomic_t started_group = 0;

// Ending the probe ends the program too.
void end_with_the_program(int signal_number)
{
    if (started_group != 0) kill(-started_group, SIGKILL);
    _exit(128 + signal_number);
}

void end_the_program(pid_t child)
{
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    started_group = 0;
}

pid_t spawn_quietly(const std::vector<char*>& command)
{
    const pid_t child = fork();
    if (child != 0) {
        // Set on both sides, so that the group exists whichever runs first.
        if (child > 0) {
            setpgid(child, child);
            started_group = child;
        }
        return child;
    }
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    execvp(command[0], command.data());
    std::perror("glymr_window_probe: exec");
    _exit(127);
}

// A window that is gone or not yet viewable makes a capture fail; that only
// means there is no frame to see yet.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The contents of one window, fetched through shared memory: a capture costs
// the X server a copy, not a trip of every pixel through its socket, and so
// hardly delays the program it watches.
class WindowCapture {
public:
    WindowCapture(Display* x, Window window) : x_(x), window_(window)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, window, &attributes) == 0) return;
        image_ = XShmCreateImage(x, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                                 &segment_, static_cast<unsigned>(attributes.width),
                                 static_cast<unsigned>(attributes.height));
        if (image_ == nullptr) return;
        segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                                IPC_CREAT | 0600);
        if (segment_.shmid < 0) return;
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        attached_ = XShmAttach(x, &segment_) != 0;
        XSync(x, False);
        // Marked for removal now, so that it goes away with the probe whatever happens.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }

    ~WindowCapture()
    {
        if (attached_) XShmDetach(x_, &segment_);
        if (image_ != nullptr) {
            if (image_->data != nullptr) shmdt(image_->data);
            image_->data = nullptr;
            XDestroyImage(image_);
        }
    }

    WindowCapture(const WindowCapture&) = delete;
    WindowCapture& operator=(const WindowCapture&) = delete;

    // True when any pixel of the window has a colour other than black.
    bool shows_a_frame()
    {
        if (!attached_ || XShmGetImage(x_, window_, image_, 0, 0, AllPlanes) == 0) return false;
        const unsigned long colour_bits = image_->red_mask | image_->green_mask | image_->blue_mask;
        for (int row = 0; row < image_->height; ++row) {
            const char* line = image_->data + static_cast<std::ptrdiff_t>(row) * image_->bytes_per_line;
            for (int column = 0; column < image_->width; ++column) {
                unsigned long pixel = 0;
                if (image_->bits_per_pixel == 32) {
                    // The usual depth, read straight from the row: XGetPixel costs a call a pixel.
                    std::uint32_t word;
                    std::memcpy(&word, line + 4 * static_cast<std::ptrdiff_t>(column), sizeof word);
                    pixel = word;
                } else {
                    pixel = XGetPixel(image_, column, row);
                }
                if ((pixel & colour_bits) != 0) return true;
            }
        }
        return false;
    }

private:
    Display* x_;
    Window window_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
};

bool child_running(pid_t child, int& status)
{
    return waitpid(child, &status, WNOHANG) == 0;
}

struct FirstFrame {
    Window window = 0;
    double milliseconds = 0;
};

double milliseconds_since(Clock::time_point started)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Waits for a top-level window to be mapped and then for a frame in it,
// looking again each time its contents change. The frame counts from the
// moment the change is reported, not from when the look is done.
std::optional<FirstFrame> wait_for_first_frame(Display* x, int damage_event_base, Clock::time_point started,
                                               pid_t child)
{
    Window watched = 0;
    Damage damage = 0;
    std::unique_ptr<WindowCapture> capture;
    const Clock::time_point deadline = started + WINDOW_TIMEOUT;
    int status = 0;
    while (Clock::now() < deadline && child_running(child, status)) {
        if (XPending(x) == 0) {
            pollfd connection{ConnectionNumber(x), POLLIN, 0};
            poll(&connection, 1, 10);
            continue;
        }
        XEvent event;
        XNextEvent(x, &event);
        const double at = milliseconds_since(started);
        bool look = false;
        if ((event.type == UnmapNotify && event.xunmap.window == watched) ||
            (event.type == DestroyNotify && event.xdestroywindow.window == watched)) {
            // SDL makes its window again when the renderer needs another
            // kind; the frame comes in the one mapped last.
            XDamageDestroy(x, damage);
            capture.reset();
            watched = 0;
        } else if (event.type == MapNotify && watched == 0) {
            watched = event.xmap.window;
            damage = XDamageCreate(x, watched, XDamageReportNonEmpty);
            capture = std::make_unique<WindowCapture>(x, watched);
            look = true;  // it may have drawn before the damage was watched
        } else if (event.type == damage_event_base + XDamageNotify) {
            XDamageSubtract(x, damage, 0, 0);
            look = true;
        }
        if (look && capture->shows_a_frame()) {
            XDamageDestroy(x, damage);
            XSync(x, False);
            return FirstFrame{watched, at};
        }
    }
    return std::nullopt;
}

// The process that owns the window, as it says itself; else the one started.
pid_t window_owner(Display* x, Window window, pid_t child)
{
    const Atom wm_pid = XInternAtom(x, "_NET_WM_PID", True);
    if (wm_pid == 0) return child;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    pid_t owner = child;
    if (XGetWindowProperty(x, window, wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &value) ==
            Success &&
        value != nullptr && format == 32 && count == 1)
        owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value));
    if (value != nullptr) XFree(value);
    return owner;
}

// User plus system time of a process so far, in clock ticks.
std::optional<long long> cpu_ticks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The name in parentheses may hold spaces; the fields count from its end.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) utime = std::stoll(field);
        if (number == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

std::optional<double> idle_cpu_percent(pid_t pid, int seconds)
{
    const std::optional<long long> before = cpu_ticks(pid);
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::optional<long long> after = cpu_ticks(pid);
    const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();
    if (!before || !after) return std::nullopt;
    return 100.0 * static_cast<double>(*after - *before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / elapsed;
}

void request_close(Display* x, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
}

// The child's exit status once it has ended; killed, and nothing, when it
// does not end in time.
std::optional<int> wait_for_exit(pid_t child)
{
    const Clock::time_point deadline = Clock::now() + WINDOW_TIMEOUT;
    int status = 0;
    while (child_running(child, status)) {
        if (Clock::now() >= deadline) {
            end_the_program(child);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    started_group = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int run_probe(const ProbeOptions& options)
{
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        std::fprintf(stderr, "glymr_window_probe: cannot open the X display (is DISPLAY set?)\n");
        return 2;
    }
    int damage_event_base = 0, damage_error_base = 0;
    if (XDamageQueryExtension(x, &damage_event_base, &damage_error_base) == 0) {
        std::fprintf(stderr, "glymr_window_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    if (XShmQueryExtension(x) == 0) {
        std::fprintf(stderr, "glymr_window_probe: the X server has no MIT-SHM extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_error);
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);

    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal_number, end_with_the_program);
    const Clock::time_point started = Clock::now();
    const pid_t child = spawn_quietly(options.command);
    const std::optional<FirstFrame> frame = wait_for_first_frame(x, damage_event_base, started, child);
    if (!frame) {
        std::fprintf(stderr, "glymr_window_probe: no frame from %s\n", options.command[0]);
        end_the_program(child);
        return 1;
    }
    std::printf("first_frame_ms %.2f\n", frame->milliseconds);
    if (options.idle_seconds > 0) {
        const std::optional<double> idle =
            idle_cpu_percent(window_owner(x, frame->window, child), options.idle_seconds);
        if (idle) std::printf("idle_cpu_percent %.2f\n", *idle);
    }
    request_close(x, frame->window);
    const std::optional<int> status = wait_for_exit(child);
    XCloseDisplay(x);
    if (!status) {
        std::fprintf(stderr, "glymr_window_probe: %s did not close; killed\n", options.command[0]);
        return 1;
    }
    std::printf("exit_status %d\n", *status);
    return 0;
}

}  // namespace
}  // namespace glymr

int main(int argc, char** argv)
{
    const std::optional<glymr::ProbeOptions> options = glymr::parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: glymr_window_probe [--idle SECONDS] -- COMMAND [ARGS...]\n");
        return 2;
    }
    return glymr::run_probe(*options);
}
