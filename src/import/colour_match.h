#pragma once
// Turning a picture read from a file into palette indices: kept as they are
// when the picture's palette is the one of the export, otherwise matched by
// colour against the palette's 8-bit colours.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "catalog/grab_chunk.h"
#include "catalog/sprite_picture.h"
#include "import/picture_reader.h"
#include "import/transparency_rule.h"
#include "render/palette.h"
#include "render/sprite_encoder.h"

namespace glymr {

// The palette's colours in a table that finds the entries of a colour: made
// once for all the pictures matched against one palette.
class PaletteLookup {
public:
    explicit PaletteLookup(const WideColours& colours);

    struct Exact {
        std::uint8_t index;
        bool shared;  // several entries have the colour: the index depends on the original's
    };

    // The index for `rgb`: the original's when it has that colour, else the
    // lowest with it; empty when none has it.
    std::optional<Exact> exact(const std::uint8_t* rgb, std::optional<std::uint8_t> original) const;

private:
    static constexpr std::size_t SLOTS = 512;

    const WideColours& colours_;
    std::array<std::uint32_t, SLOTS> codes_{};  // a colour's code plus one, 0 where none is
    std::array<std::uint8_t, SLOTS> lowest_{};
    std::array<bool, SLOTS> shared_{};
};

struct ColourChoice {
    const WideColours& colours;    // the palette's 8-bit colours
    const SpritePicture& original; // what the record draws now
    // The index a BMP export gave undrawn pixels, as its manifest row lists it.
    std::optional<std::uint8_t> background{};
    bool nearest = false;          // colours not in the palette take the nearest one
    std::uint8_t alpha_threshold = DEFAULT_ALPHA_THRESHOLD;  // 1 to 255
    const ColourKey* key = nullptr;  // a colour that is not drawn either
    // Where the sprite's origin lies in the picture read and in `original`:
    // pixels the same way from both are the same pixel of the sprite.
    PictureOrigin picture_origin{};
    PictureOrigin original_origin{};
    // The table of `colours`, made once for the run; where none is given,
    // the match makes its own.
    const PaletteLookup* lookup = nullptr;
};

struct MatchedPicture {
    IndexedPicture picture;
    std::int64_t nearest = 0;  // pixels given the nearest colour
    std::string problem;       // empty when every pixel found its index
};

// Whether the picture's own palette lists exactly the export's colours, so
// that its indices already are the palette's and are kept.
bool palette_is_the_exports(const ReadPicture& read, const WideColours& colours);

// Whether pixel `at` of `read` is the key's: an index names the pixels of
// that index in a picture whose indices are kept, and the palette's colour
// of it in any other.
bool is_key_colour(const ReadPicture& read, const ColourKey& key, const WideColours& colours, bool keep_indices,
                   std::size_t at);

// How a picture marks its undrawn pixels itself, found in one pass for every
// step of its import: by alpha below the threshold, or where no pixel has
// that, by the background index its manifest row lists (a BMP export's): the
// index where the picture keeps its indices, else its colour.
struct OwnTransparency {
    bool keep_indices = false;  // the picture's palette is the export's
    std::optional<std::uint8_t> background;  // the choice's, where alpha marks no pixel
    bool any = false;  // some pixel is undrawn by it, the key left aside
};

OwnTransparency own_transparency(const ReadPicture& read, const ColourChoice& choice);

// Pixels the picture's own transparency (`own`, of `read` under `choice`) or
// the key's colour marks are not drawn; every other pixel is drawn with its
// index. Where several indices share a colour, the one the record has at
// that pixel is taken, else the lowest.
MatchedPicture match_colours(const ReadPicture& read, const ColourChoice& choice, const OwnTransparency& own);

// Whether `picture` shows what the record draws, each around its own origin
// (the choice's two), whatever margins either has: the same pixels drawn
// with the same indices and none more; where the background index marks the
// undrawn pixels, every pixel's index, those the record does not draw in the
// background index.
bool same_as_exported(const IndexedPicture& picture, const ReadPicture& read, const ColourChoice& choice,
                      const OwnTransparency& own);

}  // namespace glymr
