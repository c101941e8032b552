#include "import/colour_match.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

namespace glymr {

namespace {

constexpr std::size_t RGBA_BYTES = 4;
constexpr std::size_t ENTRIES = 256;

std::uint32_t rgb_code(const std::uint8_t* rgb) { return std::uint32_t{rgb[0]} << 16 | rgb[1] << 8 | rgb[2]; }

std::uint32_t entry_key(const WideColours& colours, std::size_t index) { return rgb_code(&colours[3 * index]); }

std::string hex_colour(const std::uint8_t* rgb)
{
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text.data();
}

class ColourMatcher {
public:
    explicit ColourMatcher(const WideColours& colours) : colours_(colours)
    {
        // From the top down, so that the lowest index of a colour is the one left.
        for (std::size_t index = ENTRIES; index-- > 0;) {
            const std::uint32_t key = entry_key(colours, index);
            std::size_t slot = slot_of(key);
            while (codes_[slot] != 0 && codes_[slot] != key + 1) slot = (slot + 1) % SLOTS;
            codes_[slot] = key + 1;
            lowest_[slot] = static_cast<std::uint8_t>(index);
        }
    }

    // The index for `rgb`: the original's when it has that colour, else the
    // lowest with it; empty when none has it.
    std::optional<std::uint8_t> exact(const std::uint8_t* rgb, std::optional<std::uint8_t> original) const
    {
        const std::uint32_t key = rgb_code(rgb);
        if (original && entry_key(colours_, *original) == key) return original;
        for (std::size_t slot = slot_of(key); codes_[slot] != 0; slot = (slot + 1) % SLOTS)
            if (codes_[slot] == key + 1) return lowest_[slot];
        return std::nullopt;
    }

    // The nearest colour by squared distance, the lowest index of those as near.
    std::uint8_t nearest(const std::uint8_t* rgb)
    {
        const std::uint32_t key = rgb_code(rgb);
        if (const auto known = nearest_.find(key); known != nearest_.end()) return known->second;
        std::size_t best = 0;
        std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
        for (std::size_t index = 0; index < ENTRIES; ++index) {
            std::int64_t distance = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const std::int64_t apart = std::int64_t{rgb[c]} - colours_[3 * index + c];
                distance += apart * apart;
            }
            if (distance < best_distance) {
                best_distance = distance;
                best = index;
            }
        }
        return nearest_[key] = static_cast<std::uint8_t>(best);
    }

private:
    // The palette's colours in a table of twice as many slots, open on
    // collision: made in no time for every picture, and never full.
    static constexpr std::size_t SLOTS = 2 * ENTRIES;
    static std::size_t slot_of(std::uint32_t key) { return (key * 2654435761u) >> 23; }

    const WideColours& colours_;
    std::array<std::uint32_t, SLOTS> codes_{};  // a colour's code plus one, 0 where none is
    std::array<std::uint8_t, SLOTS> lowest_{};
    std::unordered_map<std::uint32_t, std::uint8_t> nearest_;
};

// The row of the original that row `y` of the picture read lies on, the
// pixels the same way from both origins being the same pixel of the sprite.
class OriginalRow {
public:
    OriginalRow(const ColourChoice& choice, std::int64_t y)
        : original_(choice.original), shift_(choice.original_origin.x - choice.picture_origin.x)
    {
        y += choice.original_origin.y - choice.picture_origin.y;
        outside_ = y < 0 || y >= original_.height;
        if (!outside_) row_ = static_cast<std::size_t>(y) * static_cast<std::size_t>(original_.width);
    }

    // The original's index at column `x` of the picture, when it draws one there.
    std::optional<std::uint8_t> at(std::int64_t x) const
    {
        x += shift_;
        if (outside_ || x < 0 || x >= original_.width) return std::nullopt;
        const std::size_t there = row_ + static_cast<std::size_t>(x);
        if (!original_.drawn[there]) return std::nullopt;
        return original_.pixels[there];
    }

private:
    const SpritePicture& original_;
    std::int64_t shift_;
    std::size_t row_ = 0;
    bool outside_ = false;
};

bool alpha_undrawn(const ReadPicture& read, const ColourChoice& choice, std::size_t at)
{
    return read.rgba[RGBA_BYTES * at + 3] < choice.alpha_threshold;
}

// How a picture marks its undrawn pixels itself: by alpha, or where no alpha
// does, by the background index its manifest row lists (a BMP export's):
// the index in a picture whose indices are kept, its colour in any other.
struct OwnTransparency {
    bool keep_indices = false;
    std::optional<std::uint8_t> background;
};

OwnTransparency own_transparency(const ReadPicture& read, const ColourChoice& choice)
{
    OwnTransparency own{palette_is_the_exports(read, choice.colours), std::nullopt};
    const auto pixels = static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
    bool alpha = false;
    for (std::size_t at = 0; at < pixels && !alpha; ++at) alpha = alpha_undrawn(read, choice, at);
    if (!alpha) own.background = choice.background;
    return own;
}

bool own_transparent(const ReadPicture& read, const ColourChoice& choice, const OwnTransparency& own, std::size_t at)
{
    if (!own.background) return alpha_undrawn(read, choice, at);
    if (own.keep_indices) return read.indices[at] == *own.background;
    const std::uint8_t* rgb = &read.rgba[RGBA_BYTES * at];
    return std::equal(rgb, rgb + 3, &choice.colours[3 * std::size_t{*own.background}]);
}

bool keyed(const ReadPicture& read, const ColourChoice& choice, bool keep_indices, std::size_t at)
{
    return choice.key != nullptr && is_key_colour(read, *choice.key, choice.colours, keep_indices, at);
}

}  // namespace

bool palette_is_the_exports(const ReadPicture& read, const WideColours& colours)
{
    if (!read.indexed || read.palette.empty() || read.palette.size() > colours.size()) return false;
    return std::equal(read.palette.begin(), read.palette.end(), colours.begin());
}

bool is_key_colour(const ReadPicture& read, const ColourKey& key, const WideColours& colours, bool keep_indices,
                   std::size_t at)
{
    if (key.by_index && keep_indices) return read.indices[at] == key.index;
    const std::uint8_t* rgb = &read.rgba[RGBA_BYTES * at];
    const std::uint8_t* wanted = key.by_index ? &colours[3 * std::size_t{key.index}] : key.rgb.data();
    return std::equal(rgb, rgb + 3, wanted);
}

MatchedPicture match_colours(const ReadPicture& read, const ColourChoice& choice)
{
    MatchedPicture matched;
    matched.picture = blank_picture(read.width, read.height);
    IndexedPicture& picture = matched.picture;
    const OwnTransparency own = own_transparency(read, choice);
    const bool keep_indices = own.keep_indices;
    // The export's own pictures: indices kept, alpha alone marking what is
    // not drawn. The same as below, a pixel in a few instructions.
    if (keep_indices && !own.background && choice.key == nullptr) {
        const std::uint8_t undrawn = choice.background.value_or(0);
        for (std::size_t at = 0; at < picture.pixels.size(); ++at) {
            const bool drawn = !alpha_undrawn(read, choice, at);
            picture.drawn[at] = drawn;
            picture.pixels[at] = drawn ? read.indices[at] : undrawn;
        }
        return matched;
    }
    // Made for the first pixel matched by colour: a picture that keeps its
    // indices needs none.
    std::optional<ColourMatcher> matcher;
    for (std::int32_t y = 0; y < read.height; ++y) {
        const OriginalRow original(choice, y);
        for (std::int32_t x = 0; x < read.width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width) + static_cast<std::size_t>(x);
            if (own_transparent(read, choice, own, at) || keyed(read, choice, keep_indices, at)) {
                picture.pixels[at] = choice.background.value_or(0);
                continue;
            }
            picture.drawn[at] = true;
            if (keep_indices) {
                picture.pixels[at] = read.indices[at];
                continue;
            }
            if (!matcher) matcher.emplace(choice.colours);
            const std::uint8_t* rgb = &read.rgba[RGBA_BYTES * at];
            if (const auto index = matcher->exact(rgb, original.at(x))) {
                picture.pixels[at] = *index;
                continue;
            }
            if (!choice.nearest) {
                matched.problem = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour " +
                                  hex_colour(rgb) + ", which the palette does not hold (--nearest takes the nearest)";
                return matched;
            }
            picture.pixels[at] = matcher->nearest(rgb);
            ++matched.nearest;
        }
    }
    return matched;
}

bool has_own_transparency(const ReadPicture& read, const ColourChoice& choice)
{
    const OwnTransparency own = own_transparency(read, choice);
    const auto pixels = static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
    for (std::size_t at = 0; at < pixels; ++at)
        if (own_transparent(read, choice, own, at)) return true;
    return false;
}

bool same_as_exported(const IndexedPicture& picture, const ReadPicture& read, const ColourChoice& choice)
{
    const SpritePicture& original = choice.original;
    // A drawn pixel of the background index comes back undrawn: the export
    // wrote the same index for both.
    const std::optional<std::uint8_t> background = own_transparency(read, choice).background;
    // Each pixel drawn on the picture must be one the record draws, and
    // each of those must be on it: as many of both, or another picture.
    const auto drawn_by_record = static_cast<std::size_t>(std::count(original.drawn.begin(), original.drawn.end(), 1));
    if (!background &&
        static_cast<std::size_t>(std::count(picture.drawn.begin(), picture.drawn.end(), 1)) != drawn_by_record)
        return false;
    std::size_t drawn_on_picture = 0;
    for (std::int32_t y = 0; y < read.height; ++y) {
        const OriginalRow row(choice, y);
        for (std::int32_t x = 0; x < read.width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width) + static_cast<std::size_t>(x);
            const std::optional<std::uint8_t> index = row.at(x);
            if (index) ++drawn_on_picture;
            if (background) {
                if (picture.pixels[at] != index.value_or(*background)) return false;
            } else if (picture.drawn[at] != index.has_value() || (index && picture.pixels[at] != *index)) {
                return false;
            }
        }
    }
    // Nothing the record draws may be cut off the picture.
    return drawn_on_picture == drawn_by_record;
}

}  // namespace glymr
