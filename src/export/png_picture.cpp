#include "export/png_picture.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "export/output_file.h"
#include "catalog/picture_colours.h"

namespace glymr {

namespace {

constexpr int PALETTE_ENTRIES = 256;

// zlib's default level, which libpng deflates every picture at.
constexpr int WHOLE_PICTURE_LEVEL = 6;

// The IDAT chunks of a picture deflated in one piece, each at most this long.
constexpr std::size_t IDAT_PIECE = std::size_t{1} << 20;

// A picture's rows deflated in one piece.
struct DeflatedRows {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// Everything the encoding needs, prepared before libpng runs: libpng
// reports errors by a long jump, which must not skip any destructor.
struct PngJob {
    OutputFile* file = nullptr;
    const SpritePicture* picture = nullptr;
    std::int32_t scale = 1;
    Transparency transparency;
    bool rgba = false;
    const WideColours* wide = nullptr;
    std::array<png_color, PALETTE_ENTRIES> colours{};
    std::array<png_byte, PALETTE_ENTRIES> alpha{};
    bool has_origin = false;
    std::array<std::uint8_t, GRAB_CHUNK_BYTES> grab{};
    png_unknown_chunk grab_chunk{};
    std::uint8_t* row = nullptr;  // room for one output row
    // The picture's rows deflated in one piece already, or nothing: then
    // libpng deflates them a row at a time.
    const DeflatedRows* deflated = nullptr;
};

// The failure is reported as a failed write of the file; libpng's own text
// would only repeat it.
void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void on_png_warning(png_structp, png_const_charp) {}

// The file keeps the reason of a failed write for its status.
void write_png_bytes(png_structp png, png_bytep bytes, png_size_t count)
{
    if (!static_cast<OutputFile*>(png_get_io_ptr(png))->write(bytes, count)) png_error(png, "write failed");
}

// The file is flushed when it is committed.
void flush_png_bytes(png_structp) {}

void fill_row(const PngJob& job, std::int32_t y, std::uint8_t* out)
{
    if (job.rgba)
        scaled_rgba_row(*job.picture, y, job.scale, *job.wide, out);
    else
        scaled_index_row(*job.picture, y, job.scale, static_cast<std::uint8_t>(std::max(job.transparency.index, 0)),
                         out);
}

// The rows of an indexed picture as they go into the PNG stream, each
// behind its filter byte: none, as libpng chooses for indexed pictures.
// Every byte is written, so none is cleared first.
std::unique_ptr<std::uint8_t[]> filtered_rows(const PngJob& job, std::size_t row_bytes, std::size_t size)
{
    auto rows = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::uint8_t* out = rows.get();
    for (std::int32_t y = 0; y < job.picture->height; ++y) {
        out[0] = PNG_FILTER_VALUE_NONE;
        fill_row(job, y, out + 1);
        const std::uint8_t* first = out;
        out += row_bytes + 1;
        for (std::int32_t copy = 1; copy < job.scale; ++copy, out += row_bytes + 1)
            std::copy(first, first + row_bytes + 1, out);
    }
    return rows;
}

// libdeflate deflates a whole buffer at once: faster than zlib at the same
// level, the stream within a few per cent of zlib's length either way. Only
// the bound's first bytes are ever written, so the rest of it is never
// touched.
DeflatedRows deflate_whole(const PngJob& job, std::size_t row_bytes)
{
    const std::size_t size = static_cast<std::size_t>(job.picture->height) * static_cast<std::size_t>(job.scale) *
                             (row_bytes + 1);
    const std::unique_ptr<std::uint8_t[]> rows = filtered_rows(job, row_bytes, size);
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(WHOLE_PICTURE_LEVEL), libdeflate_free_compressor);
    if (compressor == nullptr) throw std::bad_alloc();
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), size);
    DeflatedRows deflated{std::make_unique_for_overwrite<std::uint8_t[]>(bound), 0};
    deflated.size = libdeflate_zlib_compress(compressor.get(), rows.get(), size, deflated.bytes.get(), bound);
    return deflated;
}

void write_deflated_rows(png_structp png, const DeflatedRows& deflated)
{
    for (std::size_t at = 0; at < deflated.size; at += IDAT_PIECE)
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), deflated.bytes.get() + at,
                        std::min(IDAT_PIECE, deflated.size - at));
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
}

// Only plain data lives in this frame, so a long jump out of libpng leaves
// nothing undestroyed.
bool encode_png(const PngJob& job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, job.file, write_png_bytes, flush_png_bytes);
    // The picture limit is the exporter's own; libpng's default would refuse
    // a single row over a million pixels long.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    const auto width = static_cast<png_uint_32>(job.picture->width * job.scale);
    const auto height = static_cast<png_uint_32>(job.picture->height * job.scale);
    png_set_IHDR(png, info, width, height, 8, job.rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!job.rgba) {
        png_set_PLTE(png, info, job.colours.data(), PALETTE_ENTRIES);
        // Entries after the last one listed stay opaque, so the list ends
        // with the transparent one.
        if (job.transparency.needed)
            png_set_tRNS(png, info, job.alpha.data(), job.transparency.index + 1, nullptr);
    }
    // Written with the chunks before the pixels, behind any palette.
    if (job.has_origin) png_set_unknown_chunks(png, info, &job.grab_chunk, 1);
    png_write_info(png, info);
    if (job.deflated != nullptr) {
        write_deflated_rows(png, *job.deflated);
    } else {
        for (std::int32_t y = 0; y < job.picture->height; ++y) {
            fill_row(job, y, job.row);
            for (std::int32_t copy = 0; copy < job.scale; ++copy) png_write_row(png, job.row);
        }
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return true;
}

// `whole`: an indexed picture's rows deflated in one piece before the file
// is opened. RGBA rows are left to libpng, which filters them.
OutputStatus write_png(const OutputFolder& folder, const std::string& name, const SpritePicture& picture,
                       const Transparency& transparency, const WideColours& palette, std::int32_t scale,
                       std::optional<PictureOrigin> origin, bool whole, SaveMode mode)
{
    PngJob job;
    job.picture = &picture;
    job.scale = scale;
    job.transparency = transparency;
    job.rgba = job.transparency.needed && job.transparency.index < 0;
    job.wide = &palette;
    for (std::size_t i = 0; i < job.colours.size(); ++i) {
        job.colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    }
    job.alpha.fill(255);
    if (job.transparency.index >= 0) job.alpha[static_cast<std::size_t>(job.transparency.index)] = 0;
    if (origin) {
        job.has_origin = true;
        job.grab = grab_chunk_data(*origin);
        std::copy(GRAB_CHUNK_NAME.begin(), GRAB_CHUNK_NAME.end(), job.grab_chunk.name);
        job.grab_chunk.data = job.grab.data();
        job.grab_chunk.size = job.grab.size();
        job.grab_chunk.location = PNG_HAVE_PLTE;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(scale) *
                                  (job.rgba ? RGBA_BYTES : 1));
    job.row = row.data();
    DeflatedRows deflated;
    if (whole && !job.rgba) {
        deflated = deflate_whole(job, row.size());
        job.deflated = &deflated;
    }

    OutputFile file(folder, name, mode, OutputOptions{});
    if (!file.status().ok()) return file.status();
    job.file = &file;
    if (encode_png(job)) return file.commit();
    // Short of a failed write, only memory can fail libpng; that is the
    // same failure as anywhere else in the program.
    if (file.status().ok()) throw std::bad_alloc();
    return file.commit();
}

}  // namespace

OutputStatus write_png_file(const std::filesystem::path& path, const SpritePicture& picture, const WideColours& palette,
                            std::int32_t scale, std::optional<PictureOrigin> origin, SaveMode mode,
                            FolderLink folder_link)
{
    const OutputFolder folder(path.parent_path(), folder_link);
    return write_png_file(folder, path.filename().string(), picture, palette, scale, origin, mode);
}

OutputStatus write_png_file(const OutputFolder& folder, const std::string& name, const SpritePicture& picture,
                            const WideColours& palette, std::int32_t scale, std::optional<PictureOrigin> origin,
                            SaveMode mode)
{
    return write_png(folder, name, picture, choose_transparency(picture), palette, scale, origin, false, mode);
}

OutputStatus write_whole_png_file(const std::filesystem::path& path, const SpritePicture& picture,
                                  const Transparency& transparency, const WideColours& palette, SaveMode mode,
                                  FolderLink folder_link)
{
    const OutputFolder folder(path.parent_path(), folder_link);
    return write_png(folder, path.filename().string(), picture, transparency, palette, 1, std::nullopt, true, mode);
}

int write_png_picture(const std::filesystem::path& path, const SpritePicture& picture, const WideColours& palette,
                      std::int32_t scale, std::optional<PictureOrigin> origin, SaveMode mode, const Console& errors,
                      FolderLink folder_link)
{
    return report_output(path, write_png_file(path, picture, palette, scale, origin, mode, folder_link), errors);
}

}  // namespace glymr
