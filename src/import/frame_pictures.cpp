/*
 * Reads an exported sheet PNG or animation GIF back into trimmed pictures, one per frame, guided
 * by the JSON frame list beside it. read_frame_pictures loads the list, then takes the sheet or
 * the animation path; both compare the picture's size with the list's before cutting, since
 * cut_frame goes by the list's rectangles. The steps that can fail return an empty string on
 * success and a message otherwise, and one WorkBudget pays for file bytes, sheet pixels and record
 * comparisons alike. The pictures cut then serve whole_cell, which restores their margins, and
 * rows_of_frames, which finds their manifest entries by name through frames_by_name.
 */
#include "import/frame_pictures.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "catalog/sprite_picture.h"
#include "catalog/sheet_colours.h"
#include "catalog/sheet_layout.h"
#include "import/colour_match.h"
#include "import/gif_reader.h"
#include "import/picture_formats.h"
#include "system/shown_name.h"

namespace glymr {

namespace {

constexpr std::size_t RGBA_BYTES = 4;

// The pixels a frame is cut from: a sheet, or one frame of an animation.
struct Canvas {
    // The row stride in pixels. No height is kept and cut_frame clips nothing, so a frame's
    // rectangle must lie wholly on the canvas.
    std::int32_t width = 0;
    // Borrowed, like `indexed`: the pixels must outlive the canvas, which is why cut_frame copies
    // what it keeps.
    const std::uint8_t* rgba = nullptr;
    const ReadPicture* indexed = nullptr;  // the sheet when it is indexed: its indices and palette go along
};

// A path as messages show it.
std::string shown(const std::filesystem::path& path) { return shown_name(path.string()); }

// The whole file at `path`, its bytes paid from `budget` before they are read.
std::string load_paid(const std::filesystem::path& path, FileSystem& fs, WorkBudget& budget, FileImage& file)
{
    const int fd = fs.open_for_reading(path.string());
    if (fd < 0) return unable_to_open(path.string(), shown(path), fs);
    const std::int64_t length = fs.file_length(fd);
    const bool paid = length >= 0 && budget.spend(static_cast<std::uint64_t>(length));
    // The && chain sets the order: a length that was not paid for is never read. The descriptor is
    // closed right after, before either message returns, so no path leaves it open.
    const bool read = paid && read_up_to(fs, fd, static_cast<std::size_t>(length), file.data);
    fs.close_file(fd);
    if (!paid) return shown(path) + " is larger than any export writes for this file";
    if (!read) return "Unable to read file " + shown(path);
    file.size = static_cast<std::int32_t>(std::min<std::size_t>(file.data.size(), INT32_MAX));
    return "";
}

std::string read_list(const std::filesystem::path& path, FileSystem& fs, WorkBudget& budget, FrameList& list)
{
    FileImage text;
    if (std::string problem = load_paid(path, fs, budget, text); !problem.empty()) return problem;
    if (std::string problem =
            read_frames_json({reinterpret_cast<const char*>(text.data.data()), text.data.size()}, list);
        !problem.empty())
        return shown(path) + ": " + problem;
    if (list.undrawn != SheetUndrawn::transparent)
        return shown(path) + ": its sheet was written to look at (--checkerboard or --background), its undrawn "
                               "pixels drawn; glymr-export --sheet alone writes one to edit";
    return "";
}

// The frame's rectangle of `canvas`, cut to its pixels of alpha at or above
// the threshold.
FramePicture cut_frame(const Canvas& canvas, const ListedFrame& frame, std::uint8_t threshold, std::string label)
{
    const FrameRect& rect = frame.frame;
    // Turns a place within the frame into a pixel number of the canvas. On a canvas 100 wide, a
    // frame at (10, 20) has its pixel (3, 2) at 22 * 100 + 13 = 2213. The 64-bit parameters keep
    // the product from overflowing 32 bits.
    const auto at = [&](std::int64_t x, std::int64_t y) {
        return static_cast<std::size_t>((rect.y + y) * canvas.width + rect.x + x);
    };
    // An inside-out box, which the first drawn pixel sets right. In an 8 x 8 frame with pixels
    // drawn at (2, 3) and (5, 3), it ends as left 2, right 5, top and bottom 3: a picture of 4 x
    // 1.
    std::int32_t left = rect.w, top = rect.h, right = -1, bottom = -1;
    for (std::int32_t y = 0; y < rect.h; ++y)
        for (std::int32_t x = 0; x < rect.w; ++x)
            if (canvas.rgba[RGBA_BYTES * at(x, y) + 3] >= threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    FramePicture picture{std::move(label), frame, {}, 0, 0};
    // Nothing drawn: the frame still gets its picture, with no pixels and a width and height of 0,
    // so that the pictures keep step with the list.
    if (right < 0) return picture;
    ReadPicture& drawn = picture.drawn;
    picture.left = left;
    picture.top = top;
    drawn.width = right - left + 1;
    drawn.height = bottom - top + 1;
    drawn.indexed = canvas.indexed != nullptr;
    if (drawn.indexed) drawn.palette = canvas.indexed->palette;
    // Pixels within the box but below the threshold are copied too, alpha and all, so whoever
    // reads `drawn` must still test alpha.
    for (std::int32_t y = top; y <= bottom; ++y) {
        const std::size_t from = at(left, y);
        drawn.rgba.insert(drawn.rgba.end(), canvas.rgba + RGBA_BYTES * from,
                          canvas.rgba + RGBA_BYTES * (from + static_cast<std::size_t>(drawn.width)));
        if (drawn.indexed)
            drawn.indices.insert(drawn.indices.end(), canvas.indexed->indices.begin() + static_cast<std::ptrdiff_t>(from),
                                 canvas.indexed->indices.begin() + static_cast<std::ptrdiff_t>(from + drawn.width));
    }
    return picture;
}

// Empty when the picture at `path` is the size its list gives `what`.
std::string size_problem(const std::filesystem::path& path, std::int32_t width, std::int32_t height,
                         const FrameList& list, const std::string& what)
{
    if (width == list.width && height == list.height) return "";
    return shown(path) + " is " + std::to_string(width) + " x " + std::to_string(height) + ", its frame list's " +
           what + " " + std::to_string(list.width) + " x " + std::to_string(list.height) + "; the " + what +
           " must keep its size";
}

// The larger of the horizontal and vertical distances from a point to a rectangle, 0 inside it. A
// rectangle with x 10 and w 5 covers columns 10 to 14, so column 17 is 3 away and column 8 is 2
// away.
std::int64_t distance_to(const FrameRect& rect, std::int64_t x, std::int64_t y)
{
    const std::int64_t dx = std::max<std::int64_t>({rect.x - x, 0, x - (std::int64_t{rect.x} + rect.w - 1)});
    const std::int64_t dy = std::max<std::int64_t>({rect.y - y, 0, y - (std::int64_t{rect.y} + rect.h - 1)});
    return std::max(dx, dy);
}

// Every pixel outside the cells must be undrawn, or one of the labels'
// drawn as the export drew it.
std::string check_outside_cells(const std::filesystem::path& path, const ReadPicture& sheet, const FrameList& list,
                                const FrameReading& reading)
{
    const auto pixels = static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height);
    constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();
    // The number of the list's frame that owns each pixel, or NONE. Filling it also finds
    // overlapping cells, where one edit would change two sprites. It is indexed by the list's
    // rectangles without a bounds test, so they must lie on the sheet.
    std::vector<std::uint32_t> cell_of(pixels, NONE);
    for (std::size_t i = 0; i < list.frames.size(); ++i) {
        const FrameRect& rect = list.frames[i].frame;
        for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y)
            for (std::int32_t x = rect.x; x < rect.x + rect.w; ++x) {
                std::uint32_t& owner = cell_of[static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.width) +
                                               static_cast<std::size_t>(x)];
                if (owner != NONE)
                    return shown(path) + ": the cells of " + list.frames[owner].name + " and " +
                           list.frames[i].name + " overlap in the frame list";
                owner = static_cast<std::uint32_t>(i);
            }
    }
    // Marks where labels may stand, whatever is there now; the colour is compared further down.
    // Label pixels can fall off the sheet's edge, hence the bounds test here.
    std::vector<bool> label(pixels, false);
    for (const ListedFrame& frame : list.frames)
        for_each_label_pixel(frame.frame, frame.number, frame.offset, [&](std::int32_t x, std::int32_t y) {
            if (x >= 0 && y >= 0 && x < sheet.width && y < sheet.height)
                label[static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.width) +
                      static_cast<std::size_t>(x)] = true;
        });
    // write_sheet_files gets its label colour from the same choose_sheet_colours, so the palette
    // given here must be the one of the export or untouched labels would count as strays.
    const std::uint8_t* label_colour = &reading.colours[3 * std::size_t{choose_sheet_colours(reading.colours).label}];
    const std::uint8_t threshold = reading.transparency.alpha_threshold;
    bool own_transparency = false;
    // A single pixel below the threshold settles that the sheet marks its undrawn pixels by alpha,
    // so the search stops there.
    for (std::size_t at = 0; at < pixels && !own_transparency; ++at)
        own_transparency = sheet.rgba[RGBA_BYTES * at + 3] < threshold;
    if (!own_transparency && !reading.transparency.key)
        return shown(path) + " has no undrawn pixel, in its cells or around them: was its background "
                               "flattened? see --transparent";
    // The key counts only on a sheet without transparency of its own; where alpha does the
    // marking, a pixel of the key's colour is a drawn one. The return above guarantees that a key
    // is there to dereference.
    const ColourKey* key = own_transparency ? nullptr : &*reading.transparency.key;
    const bool keep_indices = palette_is_the_exports(sheet, reading.colours);
    std::size_t outside = 0;
    std::size_t first = 0;
    for (std::size_t at = 0; at < pixels; ++at) {
        if (cell_of[at] != NONE || sheet.rgba[RGBA_BYTES * at + 3] < threshold) continue;
        if (key && is_key_colour(sheet, *key, reading.colours, keep_indices, at)) continue;
        // Both place and colour must agree: a label painted over in another colour is a stray
        // pixel, and so is the label's colour anywhere else outside the cells.
        if (label[at] && std::equal(label_colour, label_colour + 3, &sheet.rgba[RGBA_BYTES * at])) continue;
        // Strays are all counted, but only the first in row order is kept to give the message a
        // position.
        if (outside++ == 0) first = at;
    }
    if (outside == 0) return "";
    const auto x = static_cast<std::int64_t>(first % static_cast<std::size_t>(sheet.width));
    const auto y = static_cast<std::int64_t>(first / static_cast<std::size_t>(sheet.width));
    // Blames the cell closest to the first stray pixel; of cells equally near, the earliest in the
    // list stays. Taking front() relies on read_frame_pictures having turned an empty list away.
    const ListedFrame* nearest = &list.frames.front();
    for (const ListedFrame& frame : list.frames)
        if (distance_to(frame.frame, x, y) < distance_to(nearest->frame, x, y)) nearest = &frame;
    return shown(path) + ": " + nearest->name + " is drawn outside its cell, at (" + std::to_string(x) + ", " +
           std::to_string(y) + ") of the sheet (" + std::to_string(outside) + " pixel" + (outside == 1 ? "" : "s") +
           " outside every cell); each frame must stay inside its cell, as " +
           frames_json_name(path.filename().string()) + " gives it";
}

// The checks build on each other: the size must match before check_outside_cells lays the list's
// cells over the sheet, and that must pass before any cell is cut, so a sheet with a problem adds
// nothing to `pictures`.
std::string read_sheet(const std::filesystem::path& path, const FrameList& list, const FrameReading& reading,
                       WorkBudget& budget, std::vector<FramePicture>& pictures)
{
    FileImage file;
    if (std::string problem = load_paid(path, reading.fs, budget, file); !problem.empty()) return problem;
    ReadPicture sheet;
    if (picture_file_format(file.data, path.filename().string()) != PictureFileFormat::png)
        return shown(path) + ": a sheet is a PNG";
    if (std::string problem = read_picture(file.data, path.filename().string(), sheet); !problem.empty())
        return shown(path) + ": " + problem;
    // load_paid paid for the bytes of the file; this pays for its pixels, which a compressed file
    // can hold many more of, before the passes over all of them below.
    if (!budget.spend(static_cast<std::uint64_t>(sheet.width) * static_cast<std::uint64_t>(sheet.height)))
        return shown(path) + " is larger than any export writes for this file";
    if (std::string problem = size_problem(path, sheet.width, sheet.height, list, "sheet"); !problem.empty())
        return problem;
    if (std::string problem = check_outside_cells(path, sheet, list, reading); !problem.empty()) return problem;
    const Canvas canvas{sheet.width, sheet.rgba.data(), sheet.indexed ? &sheet : nullptr};
    for (const ListedFrame& frame : list.frames)
        pictures.push_back(cut_frame(canvas, frame, reading.transparency.alpha_threshold,
                                     shown(path) + ", cell of " + frame.name));
    return "";
}

// Whether `frame` draws what the record of `listed` draws, in the
// palette's colours, around the origin the list gives.
bool shows_record(const FramePicture& frame, const ListedFrame& listed, const FrameReading& reading,
                  WorkBudget& budget)
{
    // Used only to word the message of a frame count that is already wrong, so a false from here
    // never turns down an animation that would otherwise be read.
    const SpriteLayout layout = measure_sprite(reading.image, listed.offset);
    // The bytes walked and the pixels painted are both charged. The max keeps a negative length
    // from becoming a huge unsigned cost.
    const auto walked = static_cast<std::uint64_t>(std::max(layout.end.end - listed.offset, 0));
    if (layout.area() > MAX_IMPORT_PIXELS || !budget.spend(walked + static_cast<std::uint64_t>(layout.area())))
        return false;
    const SpritePicture record = paint_sprite(reading.image, listed.offset, layout);
    const ReadPicture& drawn = frame.drawn;
    const std::uint8_t threshold = reading.transparency.alpha_threshold;
    // How many pixels the frame draws. Once each pixel the record draws has been found in the
    // frame, equal counts prove that the frame draws nothing more: 40 matched of 41 shown is a
    // different picture. A record and a frame that both draw nothing match at 0.
    std::size_t shown = 0;
    for (std::size_t at = 0; at < drawn.rgba.size(); at += RGBA_BYTES) shown += drawn.rgba[at + 3] >= threshold;
    std::size_t matched = 0;
    for (std::int32_t y = 0; y < record.height; ++y)
        for (std::int32_t x = 0; x < record.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(record.width) +
                                   static_cast<std::size_t>(x);
            if (!record.drawn[at]) continue;
            // From the record's column to the cell's by way of the origin, then to the trimmed
            // picture's. With the list's origin at 10, the record's at 4 and 3 columns trimmed,
            // column 6 of the record is 10 + 6 - 4 - 3 = 9 of the picture.
            const std::int64_t cx = std::int64_t{listed.origin_x} + x - layout.origin_x() - frame.left;
            const std::int64_t cy = std::int64_t{listed.origin_y} + y - layout.origin_y() - frame.top;
            // A pixel the record draws beyond the trimmed box has no drawn counterpart, so the
            // frame cannot show the record.
            if (cx < 0 || cy < 0 || cx >= drawn.width || cy >= drawn.height) return false;
            const std::uint8_t* pixel = &drawn.rgba[RGBA_BYTES * static_cast<std::size_t>(cy * drawn.width + cx)];
            const std::uint8_t* colour = &reading.colours[3 * std::size_t{record.pixels[at]}];
            if (pixel[3] < threshold || !std::equal(colour, colour + 3, pixel)) return false;
            ++matched;
        }
    return matched == shown;
}

// The outline gives the size and the delays, so a wrong size is told before any frame is decoded.
// The frame count is checked last, because telling which frames are gone needs the pictures
// already cut.
std::string read_animation(const std::filesystem::path& path, const FrameList& list, const FrameReading& reading,
                           WorkBudget& budget, std::vector<FramePicture>& pictures)
{
    FileImage file;
    if (std::string problem = load_paid(path, reading.fs, budget, file); !problem.empty()) return problem;
    GifOutline outline;
    if (std::string problem = outline_gif(file.data, outline); !problem.empty()) return shown(path) + ": " + problem;
    if (std::string problem = size_problem(path, outline.width, outline.height, list, "animation");
        !problem.empty())
        return problem;
    // cut_frame takes the list's width as the stride and the listed rectangle as the area, so only
    // whole-canvas rectangles fit the frames passed to it below.
    for (const ListedFrame& frame : list.frames)
        if (frame.frame != FrameRect{0, 0, list.width, list.height})
            return shown(path) + ": frame " + frame.name + " of the list is not the whole canvas";
    // Frames beyond the list's are cut as its last, to be told apart.
    const auto listed_as = [&](std::size_t i) -> const ListedFrame& {
        // The list must not be empty: size() - 1 would wrap around and the index would run past
        // the end.
        return list.frames[std::min(i, list.frames.size() - 1)];
    };
    if (std::string problem = read_gif_frames(file.data, budget,
                                              [&](std::size_t i, const std::vector<std::uint8_t>& rgba) {
                                                  // The canvas has no indexed picture to go along, so
                                                  // the frames of an animation come out with colours
                                                  // only and `indexed` false.
                                                  pictures.push_back(cut_frame(
                                                      {list.width, rgba.data(), nullptr}, listed_as(i),
                                                      reading.transparency.alpha_threshold,
                                                      shown(path) + ", frame " + std::to_string(i) + " (" +
                                                          listed_as(i).name + ")"));
                                              });
        !problem.empty())
        return shown(path) + ": " + problem;
    // A message from here comes with `pictures` already filled, so the caller must go by the
    // string and not by whether pictures are there.
    return unmatched_frames(shown(path), outline.delays, list.frames, [&](std::size_t seen, std::size_t listed) {
        return shows_record(pictures[seen], list.frames[listed], reading, budget);
    });
}

// Joins the names of the frames [from, to) as a sentence would: three of them give "a, b and c",
// two give "a and b", one stands alone.
std::string names(const std::vector<ListedFrame>& listed, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i == from ? "" : i + 1 == to ? " and " : ", ") + listed[i].name;
    return text;
}

}  // namespace

std::string read_frame_pictures(const std::filesystem::path& path, FrameSource source, const FrameReading& reading,
                                WorkBudget& budget, std::vector<FramePicture>& pictures)
{
    // Cleared first, so that nothing of an earlier call remains when this one fails early.
    pictures.clear();
    FrameList list;
    const std::filesystem::path list_path = path.parent_path() / frames_json_name(path.filename().string());
    if (std::string problem = read_list(list_path, reading.fs, budget, list); !problem.empty()) return problem;
    // Later steps count on at least one frame: check_outside_cells takes the first, and
    // read_animation clamps to the last.
    if (list.frames.empty()) return shown(list_path) + " lists no frames";
    if (list.scale != 1)
        return shown(list_path) + ": its frames were exported with --scale " + std::to_string(list.scale) +
               "; only pictures at their own size can go back";
    return source == FrameSource::sheet ? read_sheet(path, list, reading, budget, pictures)
                                        : read_animation(path, list, reading, budget, pictures);
}

std::string unmatched_frames(const std::string& animation, const std::vector<std::int32_t>& delays,
                             const std::vector<ListedFrame>& listed, const ShowsRecord& shows)
{
    // With equal counts the frames pair up by position and no pixels are compared, so an edited
    // frame passes. Past the next test too, the animation has fewer frames than the list, and each
    // return gives a message.
    if (delays.size() == listed.size()) return "";
    const std::string counts = animation + " has " + std::to_string(delays.size()) + " frames, its frame list " +
                               std::to_string(listed.size());
    if (delays.size() > listed.size())
        return counts + ": " + std::to_string(delays.size() - listed.size()) +
               " were added, which no picture of the list takes";
    const std::size_t missing = listed.size() - delays.size();
    // Frames merged into one last as long as all of them: the durations tell which.
    std::string merged;
    std::size_t i = 0;  // the animation's frame
    std::size_t j = 0;  // the list's
    // Each frame of the animation takes entries from the list until their durations reach its
    // delay, and the sum must hit it exactly. With 100, 100 and 50 ms listed and delays of 200 and
    // 50, frame 0 takes the first two entries and frame 1 the third: the first two were merged.
    for (; i < delays.size(); ++i) {
        std::int64_t lasting = 0;
        std::size_t k = j;
        while (k < listed.size() && lasting < delays[i]) lasting += listed[k++].duration;
        // The test of k == j stops at a delay of 0, which equals the empty sum but takes no entry
        // from the list.
        if (lasting != delays[i] || k == j) break;
        if (k - j > 1)
            merged += (merged.empty() ? "" : "; ") + names(listed, j, k) + " into its frame " + std::to_string(i) +
                      " (" + std::to_string(delays[i]) + " ms)";
        j = k;
    }
    // Both sides used up means the durations explain the whole difference. As the list is the
    // longer, some frame took two entries or more, so `merged` is not empty.
    if (i == delays.size() && j == listed.size())
        return counts + ": the editor merged " + merged +
               "; every frame must stay one of its own (make them differ, or tell the editor to keep frames that "
               "look alike)";
    // Frames dropped: a frame shows a later frame's record, or the list goes
    // on past the animation's end. A frame that shows none is an edit.
    std::vector<std::size_t> dropped;
    std::size_t parted = listed.size();  // the first frame of the list that no frame shows, nor a later one
    // Bounds the record comparisons made for one frame, each of which may paint a record and spend
    // budget.
    constexpr std::size_t LOOK_AHEAD = 16;
    j = 0;
    // Walks both sequences together, skipping listed frames that are gone. With six listed and
    // four left, two are missing: if frame 2 shows entry 3, entry 2 is dropped and frame 3 is held
    // against entry 4. The skip never exceeds what is still missing, so the subtraction cannot
    // wrap.
    for (i = 0; i < delays.size() && j < listed.size(); ++i, ++j) {
        if (shows(i, j)) continue;
        bool found = false;
        for (std::size_t k = 1; !found && k <= std::min(missing - dropped.size(), LOOK_AHEAD) && j + k < listed.size();
             ++k)
            if (shows(i, j + k)) {
                for (std::size_t gone = j; gone < j + k; ++gone) dropped.push_back(gone);
                j += k;
                found = true;
            }
        if (!found) parted = std::min(parted, j);
    }
    // The entries past the animation's last frame are gone as well: entry 5 in the case above,
    // which makes the message name entries 2 and 5.
    for (; j < listed.size(); ++j) dropped.push_back(j);
    if (dropped.size() == missing) {
        std::string named;
        for (const std::size_t gone : dropped) named += (named.empty() ? "" : ", ") + listed[gone].name;
        return counts + ": " + named + (missing == 1 ? " was" : " were") +
               " dropped; every frame of the list must stay in the animation";
    }
    return counts + ": " + std::to_string(missing) + (missing == 1 ? " was" : " were") +
           " dropped or merged, " +
           (parted < listed.size() ? "at or before " + listed[parted].name + " (its frame " + std::to_string(parted) + ")"
                                   : "which, the frames do not tell");
}

// Undoes the trimming of cut_frame: the drawn box goes back to its place in a cell of the listed
// size.
ReadPicture whole_cell(const FramePicture& picture)
{
    const FrameRect& rect = picture.frame.frame;
    const ReadPicture& drawn = picture.drawn;
    ReadPicture cell;
    cell.width = rect.w;
    cell.height = rect.h;
    const auto pixels = static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h);
    // All zero means alpha 0, which is below any threshold of 1 or more. A frame that draws
    // nothing has no rows to copy and stays this way.
    cell.rgba.assign(RGBA_BYTES * pixels, 0);
    cell.indexed = drawn.indexed;
    cell.palette = drawn.palette;
    if (cell.indexed) {
        // Undrawn pixels need an index; alpha says they are undrawn.
        cell.indices.assign(pixels, 0);
    }
    for (std::int32_t y = 0; y < drawn.height; ++y) {
        // In a cell 16 wide with top 2 and left 3, the first drawn row starts at pixel 2 * 16 + 3
        // = 35.
        const std::size_t to = static_cast<std::size_t>(picture.top + y) * static_cast<std::size_t>(rect.w) +
                               static_cast<std::size_t>(picture.left);
        const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(drawn.width);
        std::copy_n(&drawn.rgba[RGBA_BYTES * from], RGBA_BYTES * static_cast<std::size_t>(drawn.width),
                    &cell.rgba[RGBA_BYTES * to]);
        if (cell.indexed) std::copy_n(&drawn.indices[from], drawn.width, &cell.indices[to]);
    }
    // The list counts the origin from the cell's corner, so it holds for the whole cell as it
    // stands; for the trimmed picture, left and top would have to come off, as in shows_record.
    cell.origin = PictureOrigin{picture.frame.origin_x, picture.frame.origin_y};
    return cell;
}

// The map points into `pictures`, so the vector must outlive it and must not grow or be reordered
// while the map is in use.
FramesByName frames_by_name(const std::vector<FramePicture>& pictures)
{
    FramesByName by_name;
    for (const FramePicture& picture : pictures) by_name.emplace(picture.frame.name, &picture);
    return by_name;
}

// Collects the manifest entries that belong to the frames, in the manifest's order and not the
// list's. `by_name` must have been made from the same `pictures`.
std::string rows_of_frames(const std::vector<FramePicture>& pictures, const FramesByName& by_name,
                           const std::vector<ManifestEntry>& entries, std::vector<ManifestEntry>& rows)
{
    rows.clear();
    std::unordered_map<std::string, bool> found;
    for (const ManifestEntry& entry : entries) {
        const auto frame = by_name.find(entry.picture);
        // A name alone is not enough: the entry must also be for the same record offset, or the
        // list and the manifest come from different exports.
        if (frame == by_name.end() || frame->second->frame.offset != entry.offset) continue;
        rows.push_back(entry);
        found[entry.picture] = true;
    }
    // Every frame needs an entry. On failure `rows` keeps those that were found, so it is of use
    // only when the string returned is empty.
    for (const FramePicture& picture : pictures)
        if (!found.contains(picture.frame.name))
            return picture.label + ": manifest.json lists no picture " + picture.frame.name + " of the record at offset " +
                   std::to_string(picture.frame.offset) + "; is the frame list of another export?";
    return "";
}

}  // namespace glymr
