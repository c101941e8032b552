#include "import/picture_reader.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#include "import/picture_formats.h"
#include "import/sdl_picture.h"
#include "palette/png_memory.h"
#include "system/shown_name.h"

namespace glymr {

namespace {

constexpr std::size_t RGBA_BYTES = 4;

// ---- PNG ----------------------------------------------------------------

// Storage for the rows, made ready by the caller before libpng runs: a long
// jump out of libpng must pass no destructor.
struct PngRows {
    std::vector<png_bytep> pointers;
    bool out_of_memory = false;  // their storage could not be had
};

// The first grAb chunk, copied out before libpng frees it.
struct GrabFound {
    bool found = false;
    std::size_t size = 0;
    std::array<std::uint8_t, GRAB_CHUNK_BYTES> data{};
};

// Only the grAb chunk is kept of the chunks libpng does not know; it may
// stand before the pixels, as written, or behind them.
void find_grab(png_structp png, png_infop info, GrabFound& grab)
{
    png_unknown_chunkp chunks = nullptr;
    const int count = png_get_unknown_chunks(png, info, &chunks);
    for (int i = 0; i < count && !grab.found; ++i) {
        if (!std::equal(GRAB_CHUNK_NAME.begin(), GRAB_CHUNK_NAME.end() - 1, chunks[i].name)) continue;
        grab.found = true;
        grab.size = chunks[i].size;
        std::copy_n(chunks[i].data, std::min(grab.size, grab.data.size()), grab.data.begin());
    }
}

// Sizes the picture's storage and points one row pointer at each of its rows.
bool prepare_rows(ReadPicture& picture, PngRows& rows, std::size_t row_bytes)
{
    std::vector<std::uint8_t>& pixels = picture.indexed ? picture.indices : picture.rgba;
    const auto width = static_cast<std::size_t>(picture.width);
    if (row_bytes != width * (picture.indexed ? 1 : RGBA_BYTES)) return false;
    // Thrown again once libpng has let go of its own storage.
    try {
        pixels.assign(row_bytes * static_cast<std::size_t>(picture.height), 0);
        rows.pointers.resize(static_cast<std::size_t>(picture.height));
    } catch (const std::bad_alloc&) {
        rows.out_of_memory = true;
        return false;
    }
    for (std::size_t y = 0; y < rows.pointers.size(); ++y) rows.pointers[y] = pixels.data() + y * row_bytes;
    return true;
}

// Indexed pictures come as one index a byte; every other kind as 8-bit RGBA,
// fully opaque where the file has no alpha.
void ask_for_layout(png_structp png, bool indexed)
{
    png_set_interlace_handling(png);
    if (indexed) {
        png_set_packing(png);
        return;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
}

void keep_palette(png_structp png, png_infop info, ReadPicture& picture, std::vector<std::uint8_t>& alpha)
{
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            picture.palette.push_back(colours[i].red);
            picture.palette.push_back(colours[i].green);
            picture.palette.push_back(colours[i].blue);
        }
    }
    png_bytep entries = nullptr;
    int entry_count = 0;
    if (png_get_tRNS(png, info, &entries, &entry_count, nullptr) != 0) alpha.assign(entries, entries + entry_count);
}

// A read that refuses a picture whose side passes the importer's limit.
bool start_picture_read(PngMemory& source, PngReader& reader)
{
    if (!start_png_read(source, reader)) return false;
    png_set_user_limits(reader.png, MAX_IMPORT_SIDE, MAX_IMPORT_SIDE);
    return true;
}

// No object with a destructor lives in this frame.
bool decode_png(PngMemory& source, ReadPicture& picture, PngRows& rows, std::vector<std::uint8_t>& alpha,
                GrabFound& grab)
{
    PngReader reader;
    if (!start_picture_read(source, reader)) return false;
    if (setjmp(png_jmpbuf(reader.png))) {
        end_png_read(reader);
        return false;
    }
    png_structp png = reader.png;
    png_infop info = reader.info;
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, GRAB_CHUNK_NAME.data(), 1);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (picture_too_large(width, height)) png_error(png, "the picture is too large");
    picture.width = static_cast<std::int32_t>(width);
    picture.height = static_cast<std::int32_t>(height);
    picture.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (picture.indexed) keep_palette(png, info, picture, alpha);
    ask_for_layout(png, picture.indexed);
    png_read_update_info(png, info);
    if (!prepare_rows(picture, rows, png_get_rowbytes(png, info)))
        png_error(png, rows.out_of_memory ? "out of memory" : "unexpected row layout");
    png_read_image(png, rows.pointers.data());
    png_read_end(png, info);
    find_grab(png, info, grab);
    end_png_read(reader);
    return true;
}

// The signature and the chunk that must follow it, IHDR: its length and
// type, 13 bytes of data and the CRC.
constexpr std::size_t PNG_HEADER_BYTES = 8 + 4 + 4 + 13 + 4;

// Handed the signature and the first chunk alone, libpng's incremental
// reader checks IHDR (CRC, values, limits) as read_png does, then waits for
// bytes that never come, so no pixel is reached. No object with a
// destructor lives in this frame.
bool decode_png_header(PngMemory& source, PictureSize& size)
{
    PngReader reader;
    if (!start_picture_read(source, reader)) return false;
    if (setjmp(png_jmpbuf(reader.png))) {
        end_png_read(reader);
        return false;
    }
    png_set_progressive_read_fn(reader.png, nullptr, nullptr, nullptr, nullptr);
    // libpng copies from the buffer and never writes to it.
    png_process_data(reader.png, reader.info, const_cast<png_bytep>(source.bytes), source.size);
    const png_uint_32 width = png_get_image_width(reader.png, reader.info);
    const png_uint_32 height = png_get_image_height(reader.png, reader.info);
    if (picture_too_large(width, height)) png_error(reader.png, "the picture is too large");
    size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    end_png_read(reader);
    return true;
}

std::string png_problem(const PngMemory& source)
{
    return source.reason[0] == 0 ? "not a PNG libpng can read" : "PNG: " + shown_name(source.reason.data());
}

std::string read_png_size(std::span<const std::uint8_t> front, PictureSize& size)
{
    if (front.size() < PNG_HEADER_BYTES) return "PNG: the file ends inside its header";
    PngMemory source;
    source.bytes = front.data();
    source.size = PNG_HEADER_BYTES;
    return decode_png_header(source, size) ? "" : png_problem(source);
}

std::string read_png(std::span<const std::uint8_t> bytes, ReadPicture& picture)
{
    PngMemory source;
    source.bytes = bytes.data();
    source.size = bytes.size();
    PngRows rows;
    std::vector<std::uint8_t> alpha;
    GrabFound grab;
    if (!decode_png(source, picture, rows, alpha, grab)) {
        if (rows.out_of_memory) throw std::bad_alloc();
        return png_problem(source);
    }
    if (grab.found) {
        if (grab.size != GRAB_CHUNK_BYTES)
            return "its grAb chunk holds " + std::to_string(grab.size) + " bytes, not the " +
                   std::to_string(GRAB_CHUNK_BYTES) + " of an origin";
        picture.origin = read_grab_chunk_data(grab.data);
    }
    return picture.indexed ? colour_by_palette(picture, alpha) : "";
}

// The size the header of a picture of `format`, any but PNG, declares,
// refused when the importer's limit cannot take it: the one check of a size
// before SDL_image decodes.
std::string checked_declared_size(PictureFileFormat format, std::span<const std::uint8_t> bytes, DeclaredSize& size)
{
    if (std::string problem = declared_size(format, bytes, size); !problem.empty()) return problem;
    if (size.width <= 0 || size.height <= 0 ||
        picture_too_large(static_cast<std::uint64_t>(size.width), static_cast<std::uint64_t>(size.height)))
        return std::string(format_info(format).name) + ": its header gives it " + std::to_string(size.width) + " x " +
               std::to_string(size.height) + " pixels, beyond the " + std::to_string(MAX_IMPORT_PIXELS) +
               " pixels a picture may have; nothing of it was decoded";
    return "";
}

std::string not_read_here()
{
    return "not a picture in a format read here (" + picture_format_names() + ")";
}

}  // namespace

std::string read_picture(std::span<const std::uint8_t> bytes, std::string_view name, ReadPicture& picture)
{
    picture = ReadPicture{};
    const std::optional<PictureFileFormat> format = picture_file_format(bytes, name);
    if (!format) return not_read_here();
    if (*format == PictureFileFormat::png) return read_png(bytes, picture);
    DeclaredSize size;
    if (std::string problem = checked_declared_size(*format, bytes, size); !problem.empty()) return problem;
    return read_sdl_picture(bytes, *format, size, picture);
}

std::size_t picture_header_bytes(std::span<const std::uint8_t> front, std::string_view name)
{
    const std::optional<PictureFileFormat> format = picture_file_format(front, name);
    // GIF's extension blocks and LBM's chunks, of any length, may stand before the size.
    if (format == PictureFileFormat::gif || format == PictureFileFormat::lbm) return SIZE_MAX;
    return PICTURE_HEADER_BYTES;
}

std::string read_picture_size(std::span<const std::uint8_t> front, std::string_view name, PictureSize& size)
{
    size = PictureSize{};
    const std::optional<PictureFileFormat> format = picture_file_format(front, name);
    if (!format) return not_read_here();
    if (*format == PictureFileFormat::png) return read_png_size(front, size);
    DeclaredSize declared;
    if (std::string problem = checked_declared_size(*format, front, declared); !problem.empty()) return problem;
    size = {static_cast<std::int32_t>(declared.width), static_cast<std::int32_t>(declared.height)};
    return "";
}

}  // namespace glymr
