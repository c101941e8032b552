// The real program in a real SDL window on a private X server, keys typed
// with xdotool: its snapshots must be the very files the in-process viewer
// writes for the same commands, and its window must show the picture.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

#include "app/startup.h"
#include "display/headless_display.h"
#include "e2e/x_session.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::TempDir;

const std::string SAMPLE = std::string(GLYMR_BUILD_DIR) + "/samples/FIGHTER.WC1";

// X key names and the codes the viewer receives for them.
struct Key {
    std::string x_name;
    std::uint8_t code;
};

const std::vector<Key> COMMANDS = {
    {"period", '.'}, {"s", 's'}, {"f", 'f'}, {"period", '.'}, {"s", 's'},     {"2", '2'},
    {"c", 'c'},      {"s", 's'}, {"t", 't'}, {"space", ' '},  {"period", '.'}, {"s", 's'},
};

struct InProcessSession {
    std::vector<RecordedFrame> frames;
    std::vector<ShownStatus> statuses;
};

// The same session in-process: what it shows, and the files it leaves in `dir`.
InProcessSession run_in_process(const TempDir& dir)
{
    std::vector<std::uint8_t> codes = {'\n'};
    for (const auto& key : COMMANDS) codes.push_back(key.code);
    codes.push_back(27);
    HeadlessDisplay display(HeadlessDisplay::one_per_frame(codes));
    std::ostringstream out, errors;
    PosixFileSystem fs;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(run_startup({SAMPLE}, StartupWorld{Console{out}, Console{errors}, fs, display}), 0);
    std::filesystem::current_path(previous);
    return {display.frames(), display.statuses()};
}

std::uint32_t widened(const Palette& palette, std::uint8_t index)
{
    auto c = [&](int k) {
        std::uint32_t v = palette[index * 3u + k];
        return (v << 2) | (v >> 4);
    };
    return c(0) << 16 | c(1) << 8 | c(2);
}

bool close_enough(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -3 || d > 3) return false;
    }
    return true;
}

struct Geometry {
    int x, y, width, height;
};

Geometry window_geometry(const testing::XSession& x, const std::string& window)
{
    Geometry g{};
    auto text = x.run({"xdotool", "getwindowgeometry", "--shell", window});
    if (!text) return g;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        auto value = [&](const char* name) { return std::stoi(line.substr(std::string(name).size() + 1)); };
        if (line.rfind("X=", 0) == 0) g.x = value("X");
        if (line.rfind("Y=", 0) == 0) g.y = value("Y");
        if (line.rfind("WIDTH=", 0) == 0) g.width = value("WIDTH");
        if (line.rfind("HEIGHT=", 0) == 0) g.height = value("HEIGHT");
    }
    return g;
}

// Compares the window's picture with a frame at the centres of pixels whose
// neighbours share their colour, where scaling cannot blend: the first pixel
// that differs, or too few compared; nothing when the window shows it.
std::optional<std::string> difference(const testing::Screenshot& shot, const Geometry& window,
                                      const RecordedFrame& frame)
{
    if (!frame.palette) return "the frame has no palette";
    int compared = 0, sprite_pixels = 0;
    for (int row = 1; row < 199; row += 3) {
        for (int column = 1; column < 319; column += 3) {
            const std::uint8_t index = frame.pixels[static_cast<std::size_t>(row * 320 + column)];
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    uniform = uniform && frame.pixels[static_cast<std::size_t>((row + dy) * 320 + column + dx)] == index;
            if (!uniform) continue;
            // The picture fills the window at 4:3 (320x200 shown as 320x240).
            const int x = window.x + (2 * column + 1) * window.width / 640;
            const int y = window.y + (2 * row + 1) * window.height / 400;
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return "the window is off the screen";
            ++compared;
            if (index != 0) ++sprite_pixels;
            if (!close_enough(shot.at(x, y), widened(*frame.palette, index))) {
                std::ostringstream text;
                text << "picture pixel " << column << "," << row << " index " << int(index) << " shows " << std::hex
                     << shot.at(x, y) << " instead of " << widened(*frame.palette, index);
                return text.str();
            }
        }
    }
    if (sprite_pixels <= 10 || compared <= 1000)
        return "only " + std::to_string(compared) + " pixels compared, " + std::to_string(sprite_pixels) +
               " of the sprite";
    return std::nullopt;
}

// The screen is captured until the window, where `where` finds it, shows
// the frame: a loaded machine may take its time to draw it.
void expect_window_shows(const testing::XSession& x, const std::function<Geometry()>& where, const RecordedFrame& frame)
{
    std::optional<std::string> last = "no capture of the screen";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto shot = x.capture()) {
            last = difference(*shot, where(), frame);
            if (!last) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << *last;
}

// The real program on the sample in a private X server of width x height,
// the prompt answered, its first frame shown (the title is then its status
// line) and its window focused.
struct WindowedViewer {
    WindowedViewer(int width, int height, const testing::ChildSettings& settings = {})
        : x(width, height), dir(), glymr(GLYMR_BINARY, {SAMPLE}, dir.path(), {"DISPLAY=" + x.display()}, settings)
    {
        EXPECT_TRUE(std::filesystem::exists(SAMPLE)) << SAMPLE << " is made by the build (glymr-samples)";
        EXPECT_TRUE(x.running());
        glymr.send("\n");  // the answer to "Press any key..."
        window = x.wait_for_window(" - Glymmer$");
        focused = window && x.run({"xdotool", "windowfocus", "--sync", *window});
    }

    testing::XSession x;
    TempDir dir;  // the current folder, where snapshots land
    testing::Spawned glymr;
    std::optional<std::string> window;
    bool focused = false;
};

TEST(Window, TypedCommandsWriteTheSnapshotsOfTheInProcessViewer)
{
    WindowedViewer viewer(1280, 1024);
    ASSERT_TRUE(viewer.focused) << "no window appeared";
    auto& [x, real_dir, glymr, window, focused] = viewer;
    TempDir in_process_dir;

    auto in_process = run_in_process(in_process_dir);
    expect_window_shows(x, [&] { return window_geometry(x, *window); }, in_process.frames.front());
    EXPECT_EQ(x.run({"xdotool", "getwindowname", *window}), in_process.statuses.front().text + " - Glymmer\n");

    std::vector<std::string> typed;
    for (const auto& key : COMMANDS) typed.push_back(key.x_name);
    ASSERT_TRUE(x.type_keys(typed));
    ASSERT_TRUE(x.type_keys({"Escape"}));
    auto result = glymr.finish(30);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_TRUE(result.out.ends_with("Ready to view...Press any key...Happy hunting!")) << result.out;

    int snapshots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(in_process_dir.path())) {
        const auto name = entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(real_dir / name.string())) << name;
        EXPECT_EQ(testing::read_file(real_dir / name.string()), testing::read_file(entry.path())) << name;
        ++snapshots;
    }
    EXPECT_EQ(snapshots, 4);
}

// With no window manager, Alt+Enter makes the window cover the screen, the
// picture letterboxed in it, and Alt+Enter again puts the window back.
TEST(Window, AltEnterWithoutAWindowManagerPlacesThePictureRight)
{
    // The first window, 960x720, leaves a margin all round on this screen.
    WindowedViewer viewer(1000, 800);
    ASSERT_TRUE(viewer.focused) << "no window appeared";
    auto& [x, real_dir, glymr, window, focused] = viewer;
    TempDir in_process_dir;
    const RecordedFrame first = run_in_process(in_process_dir).frames.front();
    const Geometry windowed = window_geometry(x, *window);
    ASSERT_EQ(windowed.width, 960);

    ASSERT_TRUE(x.type_keys({"alt+Return"}));
    expect_window_shows(x, [] { return Geometry{0, 25, 1000, 750}; }, first);

    ASSERT_TRUE(x.type_keys({"alt+Return"}));
    expect_window_shows(x, [&] { return windowed; }, first);
    const Geometry back = window_geometry(x, *window);
    EXPECT_EQ(std::tie(back.x, back.y, back.width, back.height),
              std::tie(windowed.x, windowed.y, windowed.width, windowed.height));

    ASSERT_TRUE(x.type_keys({"Escape"}));
    auto result = glymr.finish(30);
    EXPECT_EQ(result.exit_status, 0) << result.err;
}

TEST(Window, ClosingTheWindowEndsNormally)
{
    ASSERT_TRUE(std::filesystem::exists(SAMPLE)) << SAMPLE << " is made by the build (glymr-samples)";
    testing::XSession x(800, 600);
    ASSERT_TRUE(x.running());
    TempDir dir;
    testing::Spawned glymr(GLYMR_BINARY, {SAMPLE}, dir.path(), {"DISPLAY=" + x.display()});
    glymr.close_input();  // end of input answers the prompt
    auto window = x.wait_for_window("Glymmer");
    ASSERT_TRUE(window);
    ASSERT_TRUE(x.request_close(*window));
    auto result = glymr.finish(30);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_TRUE(result.out.ends_with("Happy hunting!")) << result.out;
}

TEST(Window, AFileSizeLimitMakesTheSnapshotSayItFailedInsteadOfEndingTheViewer)
{
    // ulimit -f 32: half a snapshot.
    testing::ChildSettings limited;
    limited.file_size_limit = 32 * 1024;
    WindowedViewer viewer(800, 600, limited);
    ASSERT_TRUE(viewer.focused) << "no window appeared";
    ASSERT_TRUE(viewer.x.type_keys({"s", "Escape"}));
    const testing::RunResult result = viewer.glymr.finish(30);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("Happy hunting!Unable to write GLYMR000.BMP.\n"), std::string::npos) << result.out;
    EXPECT_TRUE(std::filesystem::is_empty(viewer.dir.path())) << "no cut-off picture, no temporary file";
}

}  // namespace
}  // namespace glymr
