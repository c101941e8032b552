// The importer's reading of a sheet's or an animation's frame list, and of
// an animated GIF through giflib as a player shows it. Beyond surviving: a
// list read has frames inside its picture, each named once; a GIF read hands
// over as many frames as its outline counts, each the whole canvas, every
// pixel either drawn opaque or clear.
//
// Input: byte 0 = a GIF rather than a frame list (bit 0); the rest = the file.
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/frames_json.h"
#include "fuzz_input.h"
#include "import/gif_reader.h"

namespace {

void check_list(std::string_view text)
{
    glymr::FrameList list;
    if (!glymr::read_frames_json(text, list).empty()) return;
    std::set<std::string> names;
    for (const glymr::ListedFrame& frame : list.frames) {
        const glymr::FrameRect& r = frame.frame;
        glymr::fuzz::check(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && std::int64_t{r.x} + r.w <= list.width &&
                               std::int64_t{r.y} + r.h <= list.height,
                           "every frame lies inside its picture");
        glymr::fuzz::check(names.insert(frame.name).second, "every frame is named once");
    }
}

void check_gif(std::span<const std::uint8_t> bytes)
{
    glymr::GifOutline outline;
    if (!glymr::outline_gif(bytes, outline).empty()) return;
    glymr::WorkBudget budget = glymr::linear_work_budget(static_cast<std::int64_t>(bytes.size()), 16);
    std::size_t frames = 0;
    const std::string problem =
        glymr::read_gif_frames(bytes, budget, [&](std::size_t frame, const std::vector<std::uint8_t>& rgba) {
            glymr::fuzz::check(frame == frames++, "the frames come in order");
            glymr::fuzz::check(rgba.size() == 4 * static_cast<std::size_t>(outline.width) *
                                                  static_cast<std::size_t>(outline.height),
                               "every frame is the whole canvas");
            for (std::size_t at = 3; at < rgba.size(); at += 4)
                glymr::fuzz::check(rgba[at] == 0 || rgba[at] == 255, "a pixel is drawn opaque or clear");
        });
    if (problem.empty()) glymr::fuzz::check(frames == outline.delays.size(), "the outline counts every frame");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    glymr::fuzz::FuzzInput input(data, size, 1);
    const std::vector<std::uint8_t>& file = input.image().data;
    if ((input.setting(0) & 1) != 0)
        check_gif(file);
    else
        check_list({reinterpret_cast<const char*>(file.data()), file.size()});
    return 0;
}
