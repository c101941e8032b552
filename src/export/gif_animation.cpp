/*
 * Encodes a series of painted frames as one looping GIF. write_gif_file opens the output, puts the
 * head and then each frame through giflib, whose bytes come back through write_gif_bytes into the
 * same OutputFile. The giflib handle must be closed before the file is committed, since closing
 * writes the last byte of the GIF. Failed writes are told by the file's status, a frame without a
 * free index by `crowded`, and lack of memory by an exception.
 */
#include "export/gif_animation.h"

#include <gif_lib.h>

#include <array>
#include <cerrno>
#include <new>
#include <vector>

#include "catalog/picture_colours.h"

namespace glymr {

namespace {

// Goes with COLOUR_BITS: 2 to the power of 8 is 256, and giflib takes only colour maps whose size
// is a power of two.
constexpr int PALETTE_ENTRIES = 256;
constexpr int COLOUR_BITS = 8;
constexpr std::array<std::uint8_t, 11> LOOP_APPLICATION{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
constexpr std::array<std::uint8_t, 3> LOOP_FOR_EVER{1, 0, 0};

// giflib compares the returned count with the one it asked for, so 0 makes its call fail; the
// cause stays in the file's status.
int write_gif_bytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* file = static_cast<OutputFile*>(gif->UserData);
    return file->write(bytes, static_cast<std::size_t>(count)) ? count : 0;
}

// giflib's handle, closed (its trailer written) once, however the writing ends.
class GifHandle {
public:
    explicit GifHandle(OutputFile& file)
    {
        int error = 0;
        gif_ = EGifOpen(&file, write_gif_bytes, &error);
        if (gif_ == nullptr) throw std::bad_alloc();
    }
    // Closes only when close() was not reached, as on an early return or an exception from
    // painting. Closing still writes, so the OutputFile must outlive the handle.
    ~GifHandle()
    {
        if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
    }
    GifHandle(const GifHandle&) = delete;
    GifHandle& operator=(const GifHandle&) = delete;

    GifFileType* get() const { return gif_; }

    bool close()
    {
        int error = 0;
        const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
        // Cleared whether or not closing succeeded, or the destructor would close the handle a
        // second time.
        gif_ = nullptr;
        return closed;
    }

private:
    GifFileType* gif_ = nullptr;
};

bool put_head(GifFileType* gif, const GifFrames& frames, const WideColours& palette)
{
    std::array<GifColorType, PALETTE_ENTRIES> colours{};
    // The palette is a flat run of red, green and blue: entry 2 comes from bytes 6, 7 and 8.
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(PALETTE_ENTRIES, colours.data());
    if (map == nullptr) throw std::bad_alloc();
    // Must come before the screen descriptor, which writes the version along with it; extensions
    // need GIF89a.
    EGifSetGifVersion(gif, true);
    const bool put = EGifPutScreenDesc(gif, frames.width * frames.scale, frames.height * frames.scale, COLOUR_BITS, 0,
                                       map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed before `put` is looked at, and a
    // failure leaks nothing.
    GifFreeMapObject(map);
    return put && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, LOOP_APPLICATION.size(), LOOP_APPLICATION.data()) == GIF_OK &&
           EGifPutExtensionBlock(gif, LOOP_FOR_EVER.size(), LOOP_FOR_EVER.data()) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool put_frame(GifFileType* gif, const SpritePicture& picture, const GifFrames& frames, int transparent,
               std::vector<std::uint8_t>& row)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    // GIF counts in hundredths of a second: 100 milliseconds become 10.
    control.DelayTime = frames.delay / 10;
    // -1 is giflib's value for no transparent colour.
    control.TransparentColor = transparent;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    const int width = picture.width * frames.scale;
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()) != GIF_OK ||
        EGifPutImageDesc(gif, 0, 0, width, picture.height * frames.scale, false, nullptr) != GIF_OK)
        return false;
    // Undrawn pixels of a frame with nothing undrawn never occur; any index does.
    const auto undrawn = static_cast<std::uint8_t>(transparent < 0 ? 0 : transparent);
    // Each row is widened once and put `scale` times: 3 rows at scale 2 give the 6 lines announced
    // in the image descriptor.
    for (std::int32_t y = 0; y < picture.height; ++y) {
        scaled_index_row(picture, y, frames.scale, undrawn, row.data());
        for (std::int32_t copy = 0; copy < frames.scale; ++copy)
            if (EGifPutLine(gif, row.data(), width) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

GifOutcome write_gif_file(const std::filesystem::path& path, const GifFrames& frames, const WideColours& palette,
                          SaveMode mode, FolderLink folder_link)
{
    GifOutcome outcome;
    OutputFile file(path, mode, Durability::ordinary, folder_link);
    if (!file.status().ok()) {
        outcome.status = file.status();
        return outcome;
    }
    // One buffer serves all frames, so no picture may be wider than the canvas.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(frames.width) * static_cast<std::size_t>(frames.scale));
    bool written = false;
    {
        GifHandle gif(file);
        written = put_head(gif.get(), frames, palette);
        for (std::size_t i = 0; written && i < frames.count; ++i) {
            const SpritePicture picture = frames.paint(i);
            const Transparency transparency = choose_transparency(picture);
            // Pixels are undrawn but no index is free to stand for them; the output is abandoned
            // and the frame's number reported.
            if (transparency.needed && transparency.index < 0) {
                outcome.crowded = i;
                outcome.status = file.abandon(ECANCELED);
                return outcome;
            }
            written = put_frame(gif.get(), picture, frames, transparency.needed ? transparency.index : -1, row);
        }
        // close() stands first so that it runs even after a failed frame.
        written = gif.close() && written;
    }
    // Short of a failed write, only memory can fail giflib; that is the
    // same failure as anywhere else in the program.
    if (!written && file.status().ok()) throw std::bad_alloc();
    // A failed write arrives here too, as the check above throws only while the file's status is
    // good.
    outcome.status = file.commit();
    return outcome;
}

}  // namespace glymr
