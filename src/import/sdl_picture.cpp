#include "import/sdl_picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "import/picture_reader.h"

namespace glymr {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The most one allocation of SDL's may take while a picture is decoded: the
// largest picture the importer takes, four bytes a pixel, four times over.
// A decoder that reads on past a frame it could not decode (SDL_image's GIF
// reader takes any later 0x2C byte for a frame) may find a size no header
// check saw: a file of a few hundred bytes then asked for gigabytes.
constexpr std::size_t MAX_DECODER_ALLOCATION = 16 * static_cast<std::size_t>(MAX_IMPORT_PIXELS);

void* bounded_malloc(std::size_t size) { return size > MAX_DECODER_ALLOCATION ? nullptr : std::malloc(size); }
void* bounded_calloc(std::size_t count, std::size_t size)
{
    return size != 0 && count > MAX_DECODER_ALLOCATION / size ? nullptr : std::calloc(count, size);
}
void* bounded_realloc(void* at, std::size_t size)
{
    return size > MAX_DECODER_ALLOCATION ? nullptr : std::realloc(at, size);
}
void plain_free(void* at) { std::free(at); }

// SDL's own functions are the C library's, so what it took before this
// runs is freed alike after it.
bool bound_sdl_allocations()
{
    return SDL_SetMemoryFunctions(bounded_malloc, bounded_calloc, bounded_realloc, plain_free) == 0;
}

// The top left `width` x `height` pixels of `surface`, `bytes_per_pixel` each:
// SDL_image gives an LBM picture's rows rounded up to whole 16-pixel words.
std::vector<std::uint8_t> copy_rows(const SDL_Surface& surface, std::size_t width, std::size_t height,
                                    std::size_t bytes_per_pixel)
{
    std::vector<std::uint8_t> pixels(width * height * bytes_per_pixel);
    const auto* from = static_cast<const std::uint8_t*>(surface.pixels);
    for (std::size_t y = 0; y < height; ++y)
        std::memcpy(pixels.data() + y * width * bytes_per_pixel,
                    from + y * static_cast<std::size_t>(surface.pitch), width * bytes_per_pixel);
    return pixels;
}

std::string read_indexed(const SDL_Surface& surface, ReadPicture& picture)
{
    const SDL_Palette& palette = *surface.format->palette;
    std::vector<std::uint8_t> alpha;
    for (int i = 0; i < palette.ncolors; ++i) {
        const SDL_Color& colour = palette.colors[i];
        picture.palette.insert(picture.palette.end(), {colour.r, colour.g, colour.b});
        alpha.push_back(colour.a);
    }
    Uint32 key = 0;
    if (SDL_GetColorKey(const_cast<SDL_Surface*>(&surface), &key) == 0 && key < alpha.size()) alpha[key] = 0;
    picture.indexed = true;
    picture.indices = copy_rows(surface, static_cast<std::size_t>(picture.width),
                                static_cast<std::size_t>(picture.height), 1);
    return colour_by_palette(picture, alpha);
}

std::string read_rgba(SDL_Surface& surface, ReadPicture& picture)
{
    // Straight into the picture, the rows past its width left out, where no
    // colour key asks for the surface conversion that turns it into alpha.
    if (!SDL_ISPIXELFORMAT_INDEXED(surface.format->format) && !SDL_HasColorKey(&surface)) {
        const int pitch = picture.width * 4;
        picture.rgba.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(picture.height));
        if (SDL_ConvertPixels(picture.width, picture.height, surface.format->format, surface.pixels, surface.pitch,
                              SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), pitch) != 0)
            return std::string("SDL: ") + SDL_GetError();
        return "";
    }
    const Surface rgba(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return std::string("SDL: ") + SDL_GetError();
    picture.rgba = copy_rows(*rgba, static_cast<std::size_t>(picture.width), static_cast<std::size_t>(picture.height),
                             4);
    return "";
}

// The format's own decoder. SDL_image's typed load tells most formats by
// their content, so a file whose header was checked as one format could be
// decoded as another (an SVG, at whatever size it gives) past that check.
SDL_Surface* decode(SDL_RWops* source, PictureFileFormat format)
{
    switch (format) {
    case PictureFileFormat::bmp: return IMG_LoadBMP_RW(source);
    case PictureFileFormat::gif: return IMG_LoadGIF_RW(source);
    case PictureFileFormat::pcx: return IMG_LoadPCX_RW(source);
    case PictureFileFormat::lbm: return IMG_LoadLBM_RW(source);
    case PictureFileFormat::tga: return IMG_LoadTGA_RW(source);
    case PictureFileFormat::qoi: return IMG_LoadQOI_RW(source);
    case PictureFileFormat::webp: return IMG_LoadWEBP_RW(source);
    case PictureFileFormat::xcf: return IMG_LoadXCF_RW(source);
    case PictureFileFormat::png: break;
    }
    SDL_SetError("no decoder of its own");
    return nullptr;
}

}  // namespace

std::string read_sdl_picture(std::span<const std::uint8_t> bytes, PictureFileFormat format, DeclaredSize declared,
                             ReadPicture& picture)
{
    const std::string name(format_info(format).name);
    static const bool bounded = bound_sdl_allocations();
    if (!bounded) return name + ": " + SDL_GetError();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return name + ": the file is too large";
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) return name + ": " + SDL_GetError();
    const Surface surface(decode(source, format));
    SDL_RWclose(source);
    if (!surface) return name + ": " + IMG_GetError();
    if (surface->w < declared.width || surface->h < declared.height)
        return name + ": decoded as " + std::to_string(surface->w) + " x " + std::to_string(surface->h) +
               ", though its header says " + std::to_string(declared.width) + " x " + std::to_string(declared.height);
    picture.width = static_cast<std::int32_t>(declared.width);
    picture.height = static_cast<std::int32_t>(declared.height);
    const SDL_PixelFormat& layout = *surface->format;
    if (layout.BitsPerPixel == 8 && layout.palette != nullptr) return read_indexed(*surface, picture);
    return read_rgba(*surface, picture);
}

}  // namespace glymr
