/*
 * Reads GIFs held in memory through giflib, in two separate walks over the file's records. One
 * gathers the canvas size and the delays and skips the compressed pixels; the other draws frame
 * after frame onto a single RGBA canvas and hands it to a callback. Both check the canvas first,
 * then go record by record up to the terminator, a graphic control extension setting the control
 * that the next image uses up. Problems come back as text, empty meaning success, except that
 * giflib running out of memory is thrown.
 */
#include "import/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

#include "import/picture_reader.h"

namespace glymr {

namespace {

constexpr std::size_t RGBA_BYTES = 4;

// The read position in the bytes. It never passes their end, so the subtraction in read_bytes
// cannot wrap.
struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// giflib's read callback, which finds its Source in UserData. Fewer bytes than asked for, or 0,
// tell giflib that the data has ended.
int read_bytes(GifFileType* gif, GifByteType* into, int count)
{
    auto* source = static_cast<Source*>(gif->UserData);
    const std::size_t taken = std::min(static_cast<std::size_t>(count), source->bytes.size() - source->at);
    // An empty file has no storage to copy from.
    if (taken == 0) return 0;
    std::memcpy(into, source->bytes.data() + source->at, taken);
    source->at += taken;
    return static_cast<int>(taken);
}

// Running out of memory says nothing about the file, so it is thrown rather than reported as the
// file's problem. GifErrorString gives null for a code it does not know, hence the fallback text.
std::string gif_problem(int error)
{
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM) throw std::bad_alloc();
    const char* text = GifErrorString(error);
    return text != nullptr ? text : "not a GIF giflib can read";
}

// giflib's reader over the bytes, closed once whatever happens.
class GifInput {
public:
    explicit GifInput(std::span<const std::uint8_t> bytes) : source_{bytes}
    {
        // Opening already reads the header through read_bytes, so source_ must be set by then.
        gif_ = DGifOpen(&source_, read_bytes, &error_);
    }
    ~GifInput()
    {
        if (gif_ != nullptr) DGifCloseFile(gif_, nullptr);
    }
    // giflib holds the address of source_ and the handle is closed in the destructor, so a copy
    // would read through the wrong object and close twice.
    GifInput(const GifInput&) = delete;
    GifInput& operator=(const GifInput&) = delete;

    GifFileType* get() const { return gif_; }
    // What went wrong last: at the opening, or in the handle.
    std::string problem() const { return gif_problem(gif_ == nullptr ? error_ : gif_->Error); }

private:
    Source source_;
    int error_ = 0;
    GifFileType* gif_ = nullptr;
};

// The defaults serve an image with no graphic control extension before it: no pixel index equals
// NO_TRANSPARENT_COLOR, so all its pixels are drawn.
struct FrameControl {
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
    std::int32_t delay = 0;  // milliseconds
};

// Reads an extension, and from a graphic control extension the next frame's control.
bool read_extension(GifFileType* gif, FrameControl& control)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock read{};
        // The block's first byte is its length and the data follows. Delays are stored in
        // hundredths of a second, so 7 becomes 70 milliseconds. A block that giflib cannot parse
        // leaves the control as it was.
        if (DGifExtensionToGCB(block[0], block + 1, &read) == GIF_OK)
            control = {read.DisposalMode, read.TransparentColor, read.DelayTime * 10};
    }
    // The remaining sub-blocks must be read up to the null that ends them, or the next record type
    // would be read from the middle of this extension.
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    return true;
}

// Passes over a frame's compressed pixels without decoding them.
bool skip_pixels(GifFileType* gif)
{
    int code_size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &code_size, &block) != GIF_OK) return false;
    while (block != nullptr)
        if (DGifGetCodeNext(gif, &block) != GIF_OK) return false;
    return true;
}

std::string check_canvas(const GifFileType* gif)
{
    // Each side can be up to 65535, whose square overflows 32 bits, so the product is taken in 64.
    const std::int64_t pixels = std::int64_t{gif->SWidth} * gif->SHeight;
    if (pixels == 0) return "its canvas is empty";
    if (pixels > MAX_IMPORT_PIXELS)
        return "its canvas of " + std::to_string(gif->SWidth) + " x " + std::to_string(gif->SHeight) +
               " pixels is larger than any export's (" + std::to_string(MAX_IMPORT_PIXELS) + " pixels)";
    return "";
}

// The rows of a frame in the order they are stored: interlaced ones in four passes.
std::vector<std::int32_t> row_order(std::int32_t height, bool interlaced)
{
    std::vector<std::int32_t> rows;
    if (!interlaced) {
        for (std::int32_t y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // For a height of 10 the passes give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. A pass that
    // starts at or past the height adds nothing.
    constexpr std::array<std::int32_t, 4> starts{0, 4, 2, 1};
    constexpr std::array<std::int32_t, 4> steps{8, 8, 4, 2};
    for (std::size_t pass = 0; pass < starts.size(); ++pass)
        for (std::int32_t y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
    return rows;
}

// Decodes the frame whose header was just read onto `canvas`.
std::string draw_frame(GifFileType* gif, const FrameControl& control, std::vector<std::uint8_t>& canvas)
{
    const GifImageDesc& frame = gif->Image;
    // The frame's own table takes precedence over the global one.
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr) return "a frame has no colour table";
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (const std::int32_t y : row_order(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) return gif_problem(gif->Error);
        const std::int64_t canvas_y = std::int64_t{frame.Top} + y;
        // The row is skipped only after it was decoded: the compressed rows follow one another, so
        // those below the canvas must still be read.
        if (canvas_y >= gif->SHeight) continue;
        for (std::int32_t x = 0; x < frame.Width; ++x) {
            const std::int64_t canvas_x = std::int64_t{frame.Left} + x;
            const int index = line[static_cast<std::size_t>(x)];
            if (canvas_x >= gif->SWidth || index == control.transparent) continue;
            // An index past the table's end is drawn black, as players do.
            const GifColorType colour = index < colours->ColorCount ? colours->Colors[index] : GifColorType{0, 0, 0};
            // On a canvas 10 wide, the pixel at x 3, y 2 starts at byte 4 * (2 * 10 + 3) = 92.
            std::uint8_t* to = &canvas[RGBA_BYTES * static_cast<std::size_t>(canvas_y * gif->SWidth + canvas_x)];
            to[0] = colour.Red;
            to[1] = colour.Green;
            to[2] = colour.Blue;
            to[3] = 255;
        }
    }
    return "";
}

// Works on gif->Image, so it must run before the next image header is read. The rectangle is
// clipped to the canvas, and one wholly outside clears nothing.
void clear_rectangle(const GifFileType* gif, std::vector<std::uint8_t>& canvas)
{
    const GifImageDesc& frame = gif->Image;
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{frame.Left} + frame.Width, gif->SWidth);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{frame.Top} + frame.Height, gif->SHeight);
    for (std::int64_t y = frame.Top; y < bottom; ++y)
        for (std::int64_t x = frame.Left; x < right; ++x)
            std::fill_n(&canvas[RGBA_BYTES * static_cast<std::size_t>(y * gif->SWidth + x)], RGBA_BYTES, 0);
}

}  // namespace

std::string outline_gif(std::span<const std::uint8_t> bytes, GifOutline& outline)
{
    // Drops what an earlier call left. After a failure the outline may still hold the size and the
    // delays read so far.
    outline = {};
    GifInput input(bytes);
    GifFileType* gif = input.get();
    if (gif == nullptr) return input.problem();
    if (std::string problem = check_canvas(gif); !problem.empty()) return problem;
    outline.width = gif->SWidth;
    outline.height = gif->SHeight;
    FrameControl control;
    for (GifRecordType record = UNDEFINED_RECORD_TYPE; record != TERMINATE_RECORD_TYPE;) {
        if (DGifGetRecordType(gif, &record) != GIF_OK) return input.problem();
        if (record == EXTENSION_RECORD_TYPE && !read_extension(gif, control)) return input.problem();
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageHeader(gif) != GIF_OK || !skip_pixels(gif)) return input.problem();
        outline.delays.push_back(control.delay);
        // A control applies to one image only; without the reset its delay would carry over to a
        // following image that has none.
        control = {};
    }
    return "";
}

// `take` gets the one canvas that later frames are drawn on, so it must copy whatever it keeps.
// Frames handed over before a failure are not taken back.
std::string read_gif_frames(std::span<const std::uint8_t> bytes, WorkBudget& budget,
                            const std::function<void(std::size_t frame, const std::vector<std::uint8_t>& rgba)>& take)
{
    GifInput input(bytes);
    GifFileType* gif = input.get();
    if (gif == nullptr) return input.problem();
    if (std::string problem = check_canvas(gif); !problem.empty()) return problem;
    const auto canvas_pixels = static_cast<std::uint64_t>(gif->SWidth) * static_cast<std::uint64_t>(gif->SHeight);
    std::vector<std::uint8_t> canvas(RGBA_BYTES * canvas_pixels, 0);
    std::optional<std::vector<std::uint8_t>> before;
    FrameControl control;
    std::size_t frames = 0;
    for (GifRecordType record = UNDEFINED_RECORD_TYPE; record != TERMINATE_RECORD_TYPE;) {
        if (DGifGetRecordType(gif, &record) != GIF_OK) return input.problem();
        if (record == EXTENSION_RECORD_TYPE && !read_extension(gif, control)) return input.problem();
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageHeader(gif) != GIF_OK) return input.problem();
        // A 20 x 10 frame on a 100 x 100 canvas costs 200 + 10000 = 10200, the canvas counting
        // again for each frame.
        const std::uint64_t own = static_cast<std::uint64_t>(gif->Image.Width) * gif->Image.Height;
        if (!budget.spend(own + canvas_pixels))
            return "frame " + std::to_string(frames) + " would take more work than any export's GIF";
        // The copy has to be made before drawing, and only this disposal needs one.
        if (control.disposal == DISPOSE_PREVIOUS) before = canvas;
        if (std::string problem = draw_frame(gif, control, canvas); !problem.empty()) return problem;
        take(frames++, canvas);
        // Disposal comes after `take`, which must see the frame still in place; it prepares the
        // canvas for the next one.
        if (control.disposal == DISPOSE_BACKGROUND) clear_rectangle(gif, canvas);
        if (control.disposal == DISPOSE_PREVIOUS && before) canvas = std::move(*before);
        before.reset();
        control = {};
    }
    return "";
}

}  // namespace glymr
