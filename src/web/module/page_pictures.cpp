// The importer's pictures in the page: the browser has decoded them and
// the page's script has laid them out as decoded_picture.h draws, so that
// the module, built without libpng and SDL_image, reads them from there.
#include <algorithm>
#include <string>

#include "import/picture_formats.h"
#include "import/picture_reader.h"
#include "web/module/decoded_picture.h"

namespace glymr {

namespace {

// Joins four bytes, lowest first: 10 27 00 00 in hex gives 10000. Each is widened before its
// shift, so a top byte of 0x80 or more stays clear of the sign of an int. The caller makes sure
// that `at` + 3 lies within `bytes`.
std::uint32_t word_at(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::size_t half_at(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::size_t>(bytes[at]) | static_cast<std::size_t>(bytes[at + 1]) << 8;
}

bool is_decoded(std::span<const std::uint8_t> bytes)
{
    // The length is tested first, so the compare stays within the span, and so does every header
    // field read once this has said yes.
    return bytes.size() >= DECODED_HEADER_BYTES &&
           std::equal(DECODED_PICTURE_SIGNATURE.begin(), DECODED_PICTURE_SIGNATURE.end(), bytes.begin());
}

// Reads byte 16 unchecked, so is_decoded must have accepted the bytes before.
DecodedKind kind_of(std::span<const std::uint8_t> bytes) { return static_cast<DecodedKind>(bytes[16]); }

// A file the page laid out is a picture it decoded; any other was dropped
// as it was and is no picture the page reads.
std::string not_read_here()
{
    return "not a picture in a format read here (" + picture_format_names() + ")";
}

std::string refusal(std::span<const std::uint8_t> bytes)
{
    return std::string(bytes.begin() + DECODED_HEADER_BYTES, bytes.end());
}

std::string too_large() { return "the picture is too large"; }

}  // namespace

std::size_t picture_header_bytes(std::span<const std::uint8_t>, std::string_view) { return PICTURE_HEADER_BYTES; }

std::string read_picture_size(std::span<const std::uint8_t> front, std::string_view, PictureSize& size)
{
    // Cleared first, so that each early return leaves the default size and not that of an earlier
    // picture.
    size = PictureSize{};
    if (!is_decoded(front)) return not_read_here();
    if (kind_of(front) == DecodedKind::refused) return refusal(front);
    const std::uint32_t width = word_at(front, 8);
    const std::uint32_t height = word_at(front, 12);
    // Tested on the unsigned numbers, before the casts below make them signed.
    if (picture_too_large(width, height)) return too_large();
    size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    return "";
}

std::string read_picture(std::span<const std::uint8_t> bytes, std::string_view name, ReadPicture& picture)
{
    picture = ReadPicture{};
    PictureSize size;
    // Repeats the signature, refusal and size checks on the whole file, so the header fields read
    // from here on are present and the size is within the limit.
    if (std::string problem = read_picture_size(bytes, name, size); !problem.empty()) return problem;
    picture.width = size.width;
    picture.height = size.height;
    if (bytes[17] != 0) {
        const std::uint32_t grab_bytes = word_at(bytes, 18);
        // The header gives the chunk's own length beside its first bytes, so a chunk of another
        // length is reported and not read as an origin.
        if (grab_bytes != GRAB_CHUNK_BYTES)
            return "its grAb chunk holds " + std::to_string(grab_bytes) + " bytes, not the " +
                   std::to_string(GRAB_CHUNK_BYTES) + " of an origin";
        picture.origin = read_grab_chunk_data(bytes.subspan(22, GRAB_CHUNK_BYTES));
    }
    const auto pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    std::size_t at = DECODED_HEADER_BYTES;
    picture.indexed = kind_of(bytes) == DecodedKind::indexed;
    if (!picture.indexed) {
        // The length has to match exactly: 2 x 3 pixels take 34 + 4 * 6 = 58 bytes.
        if (bytes.size() != at + 4 * pixels) return "the page's picture ends early";
        picture.rgba.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
        return "";
    }
    const std::size_t colours = half_at(bytes, 30);
    const std::size_t alphas = half_at(bytes, 32);
    // With 4 colours and 1 alpha, 2 x 3 pixels take 34 + 12 + 1 + 6 = 53 bytes. The copies below
    // rely on this sum and check nothing themselves.
    if (bytes.size() != at + 3 * colours + alphas + pixels) return "the page's picture ends early";
    // Copies the next `count` bytes and moves `at` past them, so the three calls must keep the
    // file's order: palette, alphas, indices.
    const auto take = [&](std::size_t count) {
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        at += count;
        return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(count));
    };
    picture.palette = take(3 * colours);
    const std::vector<std::uint8_t> alpha = take(alphas);
    picture.indices = take(pixels);
    return colour_by_palette(picture, alpha);
}

}  // namespace glymr
