#include "import/colour_match.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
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

// Open on collision, in twice as many slots as entries: never full.
std::size_t lookup_slot(std::uint32_t key) { return (key * 2654435761u) >> 23; }

// The nearest colours of the pixel values met so far.
class NearestColours {
public:
    explicit NearestColours(const WideColours& colours) : colours_(colours) {}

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
    const WideColours& colours_;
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

std::uint32_t rgba_word(const std::uint8_t* rgba)
{
    std::uint32_t word = 0;
    std::memcpy(&word, rgba, RGBA_BYTES);
    return word;
}

// What a pixel of a picture matched by colour comes to.
struct Outcome {
    bool drawn = false;
    std::uint8_t index = 0;
    bool nearest = false;  // given the nearest colour
};

// The outcomes of the pixel values met so far that decide theirs alone: a
// picture repeats its few colours, mostly in runs, and a pixel found here
// skips the tests of transparency, the key and the palette. One slot a
// hash of the value, the newest value kept; only the marks of the slots in
// use are cleared for each picture, the slots being written before read.
class SeenColours {
public:
    std::optional<Outcome> find(std::uint32_t word) const
    {
        const std::size_t at = slot_of(word);
        if (!in_use(at) || slots_[at].word != word) return std::nullopt;
        const std::uint32_t packed = slots_[at].outcome;
        return Outcome{(packed & 1) != 0, static_cast<std::uint8_t>(packed >> 8), (packed & 2) != 0};
    }

    void keep(std::uint32_t word, Outcome outcome)
    {
        const std::size_t at = slot_of(word);
        used_[at / 64] |= std::uint64_t{1} << (at % 64);
        slots_[at] = {word, std::uint32_t{outcome.drawn} | std::uint32_t{outcome.nearest} << 1 |
                                std::uint32_t{outcome.index} << 8};
    }

private:
    static constexpr std::size_t SLOTS = 256;
    static std::size_t slot_of(std::uint32_t word) { return (word * 2654435761u) >> 24; }
    bool in_use(std::size_t at) const { return (used_[at / 64] >> (at % 64) & 1) != 0; }

    struct Slot {
        std::uint32_t word;
        std::uint32_t outcome;  // drawn in bit 0, nearest in bit 1, the index in bits 8 to 15
    };
    std::array<std::uint64_t, SLOTS / 64> used_{};
    std::array<Slot, SLOTS> slots_;
};

// Writes `count` copies of `value` at `to`, eight at a time where the `room`
// left before the picture's end allows. A run is mostly a few pixels, for
// which the stores cost less than the call of memset the compiler makes of a
// loop; what is stored past the run, the runs after it write again.
void fill_run(std::uint8_t* to, std::size_t count, std::size_t room, std::uint8_t value)
{
    const std::uint64_t eight = 0x0101010101010101u * value;
    std::size_t at = 0;
    for (; at < count && at + sizeof eight <= room; at += sizeof eight) std::memcpy(to + at, &eight, sizeof eight);
    for (; at < count; ++at) to[at] = value;
}

bool alpha_undrawn(const ReadPicture& read, const ColourChoice& choice, std::size_t at)
{
    return read.rgba[RGBA_BYTES * at + 3] < choice.alpha_threshold;
}

bool is_background(const ReadPicture& read, const ColourChoice& choice, bool keep_indices, std::uint8_t background,
                   std::size_t at)
{
    if (keep_indices) return read.indices[at] == background;
    const std::uint8_t* rgb = &read.rgba[RGBA_BYTES * at];
    return std::equal(rgb, rgb + 3, &choice.colours[3 * std::size_t{background}]);
}

bool own_transparent(const ReadPicture& read, const ColourChoice& choice, const OwnTransparency& own, std::size_t at)
{
    if (!own.background) return alpha_undrawn(read, choice, at);
    return is_background(read, choice, own.keep_indices, *own.background, at);
}

bool keyed(const ReadPicture& read, const ColourChoice& choice, bool keep_indices, std::size_t at)
{
    return choice.key != nullptr && is_key_colour(read, *choice.key, choice.colours, keep_indices, at);
}

}  // namespace

PaletteLookup::PaletteLookup(const WideColours& colours) : colours_(colours)
{
    // From the top down, so that the lowest index of a colour is the one left.
    for (std::size_t index = ENTRIES; index-- > 0;) {
        const std::uint32_t key = entry_key(colours, index);
        std::size_t slot = lookup_slot(key);
        while (codes_[slot] != 0 && codes_[slot] != key + 1) slot = (slot + 1) % SLOTS;
        shared_[slot] = codes_[slot] == key + 1;
        codes_[slot] = key + 1;
        lowest_[slot] = static_cast<std::uint8_t>(index);
    }
}

std::optional<PaletteLookup::Exact> PaletteLookup::exact(const std::uint8_t* rgb,
                                                         std::optional<std::uint8_t> original) const
{
    const std::uint32_t key = rgb_code(rgb);
    for (std::size_t slot = lookup_slot(key); codes_[slot] != 0; slot = (slot + 1) % SLOTS) {
        if (codes_[slot] != key + 1) continue;
        if (original && entry_key(colours_, *original) == key) return Exact{*original, shared_[slot]};
        return Exact{lowest_[slot], shared_[slot]};
    }
    return std::nullopt;
}

bool palette_is_the_exports(const ReadPicture& read, const WideColours& colours)
{
    if (!read.indexed || read.palette.empty() || read.palette.size() > colours.size()) return false;
    return std::equal(read.palette.begin(), read.palette.end(), colours.begin());
}

OwnTransparency own_transparency(const ReadPicture& read, const ColourChoice& choice)
{
    OwnTransparency own{palette_is_the_exports(read, choice.colours), std::nullopt, false};
    const auto pixels = static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
    bool background_seen = false;
    for (std::size_t at = 0; at < pixels; ++at) {
        if (alpha_undrawn(read, choice, at)) {
            own.any = true;
            return own;
        }
        background_seen = background_seen ||
                          (choice.background && is_background(read, choice, own.keep_indices, *choice.background, at));
    }
    own.background = choice.background;
    own.any = background_seen;
    return own;
}

bool is_key_colour(const ReadPicture& read, const ColourKey& key, const WideColours& colours, bool keep_indices,
                   std::size_t at)
{
    if (key.by_index && keep_indices) return read.indices[at] == key.index;
    const std::uint8_t* rgb = &read.rgba[RGBA_BYTES * at];
    const std::uint8_t* wanted = key.by_index ? &colours[3 * std::size_t{key.index}] : key.rgb.data();
    return std::equal(rgb, rgb + 3, wanted);
}

MatchedPicture match_colours(const ReadPicture& read, const ColourChoice& choice, const OwnTransparency& own)
{
    MatchedPicture matched;
    // Every pixel is written below; a picture left part-written has its problem told instead.
    matched.picture = unwritten_picture(read.width, read.height);
    IndexedPicture& picture = matched.picture;
    const bool keep_indices = own.keep_indices;
    const std::uint8_t undrawn = choice.background.value_or(0);
    // Indices kept, the export's own pictures among them: a pixel in a few instructions.
    if (keep_indices) {
        for (std::size_t at = 0; at < picture.pixels.size(); ++at) {
            const bool drawn = !own_transparent(read, choice, own, at) && !keyed(read, choice, keep_indices, at);
            picture.drawn[at] = drawn;
            picture.pixels[at] = drawn ? read.indices[at] : undrawn;
        }
        return matched;
    }
    // The choice's table, or one made for the first pixel matched by colour,
    // which a picture of nothing drawn lacks.
    const PaletteLookup* lookup = choice.lookup;
    std::optional<PaletteLookup> own_lookup;
    std::optional<NearestColours> nearest_colours;
    SeenColours seen;
    // Byte stores may alias any storage, so the loop keeps its own pointers
    // and count rather than reload them from the vectors at every pixel.
    std::uint8_t* drawn = picture.drawn.data();
    std::uint8_t* pixels = picture.pixels.data();
    const std::uint8_t* const end = pixels + picture.pixels.size();
    const std::uint8_t* rgba = read.rgba.data();
    std::int64_t nearest = 0;
    for (std::int32_t y = 0; y < read.height; ++y) {
        const OriginalRow original(choice, y);
        for (std::int32_t x = 0; x < read.width;) {
            const std::uint32_t word = rgba_word(rgba);
            const std::optional<Outcome> seen_before = seen.find(word);
            // Whether the value alone decided the outcome, which its next pixels then share.
            bool known = seen_before.has_value();
            Outcome outcome = seen_before.value_or(Outcome{});
            if (!known) {
                const std::size_t at =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width) + static_cast<std::size_t>(x);
                if (own_transparent(read, choice, own, at) || keyed(read, choice, false, at)) {
                    outcome = {false, undrawn, false};
                    known = true;
                } else {
                    if (!lookup) lookup = &own_lookup.emplace(choice.colours);
                    if (const auto exact = lookup->exact(rgba, original.at(x))) {
                        outcome = {true, exact->index, false};
                        // A colour of several entries takes the original's index there: another pixel may take another.
                        known = !exact->shared;
                    } else if (!choice.nearest) {
                        matched.problem = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour " +
                                          hex_colour(rgba) +
                                          ", which the palette does not hold (--nearest takes the nearest)";
                        matched.nearest = nearest;
                        return matched;
                    } else {
                        if (!nearest_colours) nearest_colours.emplace(choice.colours);
                        outcome = {true, nearest_colours->nearest(rgba), true};
                        known = true;
                    }
                }
                if (known) seen.keep(word, outcome);
            }
            // The pixel, and where the value alone decided its outcome, the
            // rest of the value's run along the row: a picture is mostly runs.
            std::int32_t run = 1;
            if (known)
                while (x + run < read.width && rgba_word(rgba + RGBA_BYTES * static_cast<std::size_t>(run)) == word)
                    ++run;
            const auto room = static_cast<std::size_t>(end - pixels);
            fill_run(drawn, static_cast<std::size_t>(run), room, outcome.drawn ? 1 : 0);
            fill_run(pixels, static_cast<std::size_t>(run), room, outcome.index);
            nearest += outcome.nearest ? run : 0;
            x += run;
            rgba += RGBA_BYTES * static_cast<std::size_t>(run);
            drawn += run;
            pixels += run;
        }
    }
    matched.nearest = nearest;
    return matched;
}

bool same_as_exported(const IndexedPicture& picture, const ReadPicture& read, const ColourChoice& choice,
                      const OwnTransparency& own)
{
    const SpritePicture& original = choice.original;
    // A drawn pixel of the background index comes back undrawn: the export
    // wrote the same index for both.
    const std::optional<std::uint8_t> background = own.background;
    // Each pixel drawn on the picture must be one the record draws, and
    // each of those must be on it: as many of both, or another picture.
    const std::size_t drawn_by_record = count_drawn(original.drawn);
    if (!background && count_drawn(picture.drawn) != drawn_by_record) return false;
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
