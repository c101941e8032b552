#pragma once
// The pictures of a sheet or an animation that glymr-export wrote, cut as
// the frame list beside it says: every frame's cell (for an animation, its
// whole canvas) with the sprite's origin where the list puts it, for the
// manifest's rows that name its picture. A sheet's pixels drawn outside
// every cell (but for its labels) and frames an editor merged or dropped
// are refused, each naming the frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/frames_json.h"
#include "catalog/manifest_reader.h"
#include "data/file_image.h"
#include "data/work_budget.h"
#include "import/picture_reader.h"
#include "import/transparency_rule.h"
#include "render/palette.h"
#include "system/file_system.h"

namespace glymr {

enum class FrameSource { sheet, animation };

struct FramePicture {
    std::string label;  // where its pixels lie, for messages: "F/S_sheet.png, cell of S_0003.png"
    ListedFrame frame;
    // The cell cut to the pixels of alpha at or above the threshold, and
    // where that lies in the cell.
    ReadPicture drawn;
    std::int32_t left = 0;
    std::int32_t top = 0;
};

struct FrameReading {
    const FileImage& image;      // the data file, whose records tell frames that an editor dropped
    const WideColours& colours;  // the export's palette: the sheet's labels are in its brightest colour
    TransparencyRule transparency;
    FileSystem& fs;
};

// Reads the frame list beside `path` and the sheet or GIF at `path`, paying
// from `budget` for their bytes and pixels. Empty when `pictures` holds
// every frame, otherwise what is wrong.
std::string read_frame_pictures(const std::filesystem::path& path, FrameSource source, const FrameReading& reading,
                                WorkBudget& budget, std::vector<FramePicture>& pictures);

// Whether the animation's frame `shown` shows the record of the list's
// frame `listed` as it is.
using ShowsRecord = std::function<bool(std::size_t shown, std::size_t listed)>;

// Why the animation's frames, lasting `delays` milliseconds, cannot be the
// list's one to one, naming the frames: those an editor merged (their
// durations added up), else those it dropped (the frames around them still
// showing their records), else from where the two part; empty when the
// counts agree.
std::string unmatched_frames(const std::string& animation, const std::vector<std::int32_t>& delays,
                             const std::vector<ListedFrame>& listed, const ShowsRecord& shows);

// The frame's cell at its own size, the origin where the list puts it.
ReadPicture whole_cell(const FramePicture& picture);

// The frames by their pictures' names.
using FramesByName = std::unordered_map<std::string, const FramePicture*>;
FramesByName frames_by_name(const std::vector<FramePicture>& pictures);

// The rows of `entries` whose picture is a frame's, of the same record, in
// manifest order; empty when every frame has its row, otherwise the first
// frame that has none.
std::string rows_of_frames(const std::vector<FramePicture>& pictures, const FramesByName& by_name,
                           const std::vector<ManifestEntry>& entries, std::vector<ManifestEntry>& rows);

}  // namespace glymr
