#include "palette/dac_colours.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace glymr {

DacColours dac_colours(const Palette& palette)
{
    DacColours colours{};
    for (std::size_t index = 0; index < colours.size(); ++index) {
        colours[index] = pack_colour(widen_component(palette[3 * index]), widen_component(palette[3 * index + 1]),
                                     widen_component(palette[3 * index + 2]));
    }
    return colours;
}

namespace {

// The colours are stored two at a time, the first of a pair in the low half
// of the little-endian word, so that the lookups are nearly all the work a
// pixel costs; on a big-endian processor, one at a time.
void convert_plain(const VisiblePicture& picture, const DacColours& colours, PackedPicture& out)
{
    if constexpr (std::endian::native != std::endian::little) {
        std::transform(picture.begin(), picture.end(), out.begin(), [&](std::uint8_t index) { return colours[index]; });
        return;
    }
    static_assert(SCREEN_PIXELS % 4 == 0);
    const std::uint8_t* from = picture.data();
    PackedColour* to = out.data();
    for (std::size_t at = 0; at < picture.size(); at += 4) {
        const std::uint64_t pairs[2] = {
            colours[from[at]] | std::uint64_t{colours[from[at + 1]]} << 32,
            colours[from[at + 2]] | std::uint64_t{colours[from[at + 3]]} << 32,
        };
        std::memcpy(to + at, pairs, sizeof pairs);
    }
}

#if defined(__wasm_simd128__)
// Four pixels from `from` on, each looked up as on the plain path. Each
// index is loaded on its own: taking it out of a lane of 16 loaded at once
// costs the browser's code a shuffle a pixel, where a load of one byte
// costs nothing the lookup does not.
[[gnu::always_inline]] inline v128_t four_colours(const std::uint8_t* from, const DacColours& colours)
{
    return wasm_u32x4_make(colours[from[0]], colours[from[1]], colours[from[2]], colours[from[3]]);
}

// 16 pixels a step in a module built for WebAssembly's 128-bit lanes: four
// colours stored at once, where the plain path stores two at a time. There
// is no lookup of a whole table across lanes to do more.
void convert_16_lanes(const VisiblePicture& picture, const DacColours& colours, PackedPicture& out)
{
    static_assert(SCREEN_PIXELS % 16 == 0);
    PackedColour* to = out.data();
    for (const std::uint8_t* from = picture.data(); from != picture.data() + picture.size(); from += 16, to += 16) {
        wasm_v128_store(to, four_colours(from, colours));
        wasm_v128_store(to + 4, four_colours(from + 4, colours));
        wasm_v128_store(to + 8, four_colours(from + 8, colours));
        wasm_v128_store(to + 12, four_colours(from + 12, colours));
    }
}
#endif

#if defined(__x86_64__)
constexpr std::size_t LANES = 64;

// The order the indices are taken in, so that interleaving the four bytes
// of the colours within each group of 16 lanes leaves them in picture order:
// byte b of quarter q of group g is pixel 16q + 4g + b.
constexpr std::array<std::uint8_t, LANES> interleaving_order()
{
    std::array<std::uint8_t, LANES> order{};
    for (std::size_t group = 0; group < 4; ++group)
        for (std::size_t quarter = 0; quarter < 4; ++quarter)
            for (std::size_t b = 0; b < 4; ++b)
                order[16 * group + 4 * quarter + b] = static_cast<std::uint8_t>(16 * quarter + 4 * group + b);
    return order;
}

// 64 pixels a step, where the processor permutes bytes across 64 lanes: each
// byte of the colours is looked up in a table of its own, 128 entries at a
// time by the low seven bits of the index, the top bit choosing between the
// two halves; then the four bytes are interleaved into colours. Four stores
// of 64 bytes, instead of a load and a store a pixel.
__attribute__((target("avx512bw,avx512vbmi"))) void convert_64_lanes(const VisiblePicture& picture,
                                                                      const DacColours& colours, PackedPicture& out)
{
    static_assert(SCREEN_PIXELS % LANES == 0);
    alignas(LANES) std::uint8_t tables[4][256];
    for (std::size_t index = 0; index < colours.size(); ++index)
        for (std::size_t byte = 0; byte < 4; ++byte)
            tables[byte][index] = static_cast<std::uint8_t>(colours[index] >> (8 * byte));
    __m512i table[4][4];
    for (std::size_t byte = 0; byte < 4; ++byte)
        for (std::size_t quarter = 0; quarter < 4; ++quarter)
            table[byte][quarter] = _mm512_load_si512(tables[byte] + LANES * quarter);
    static constexpr std::array<std::uint8_t, LANES> order = interleaving_order();
    const __m512i reorder = _mm512_loadu_si512(order.data());

    PackedColour* to = out.data();
    for (std::size_t at = 0; at < picture.size(); at += LANES, to += LANES) {
        const __m512i taken = _mm512_loadu_si512(picture.data() + at);
        const __m512i indices = _mm512_permutex2var_epi8(taken, reorder, taken);
        const __mmask64 upper = _mm512_movepi8_mask(indices);
        __m512i bytes[4];
#pragma GCC unroll 4
        for (std::size_t byte = 0; byte < 4; ++byte) {
            const __m512i lower_half = _mm512_permutex2var_epi8(table[byte][0], indices, table[byte][1]);
            const __m512i upper_half = _mm512_permutex2var_epi8(table[byte][2], indices, table[byte][3]);
            bytes[byte] = _mm512_mask_blend_epi8(upper, lower_half, upper_half);
        }
        const __m512i low_pairs_low = _mm512_unpacklo_epi8(bytes[0], bytes[1]);
        const __m512i low_pairs_high = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
        const __m512i high_pairs_low = _mm512_unpacklo_epi8(bytes[2], bytes[3]);
        const __m512i high_pairs_high = _mm512_unpackhi_epi8(bytes[2], bytes[3]);
        _mm512_storeu_si512(to, _mm512_unpacklo_epi16(low_pairs_low, high_pairs_low));
        _mm512_storeu_si512(to + 16, _mm512_unpackhi_epi16(low_pairs_low, high_pairs_low));
        _mm512_storeu_si512(to + 32, _mm512_unpacklo_epi16(low_pairs_high, high_pairs_high));
        _mm512_storeu_si512(to + 48, _mm512_unpackhi_epi16(low_pairs_high, high_pairs_high));
    }
}
#endif

}  // namespace

std::string_view path_name(ConversionPath path)
{
    switch (path) {
    case ConversionPath::wasm_simd128: return "wasm_simd128";
    case ConversionPath::avx512_vbmi: return "avx512_vbmi";
    case ConversionPath::plain: break;
    }
    return "plain";
}

bool processor_runs(ConversionPath path)
{
    switch (path) {
    case ConversionPath::plain: return true;
    case ConversionPath::wasm_simd128:
#if defined(__wasm_simd128__)
        return true;
#else
        return false;
#endif
    case ConversionPath::avx512_vbmi:
#if defined(__x86_64__)
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
#else
        return false;
#endif
    }
    return false;
}

ConversionPath fastest_conversion_path()
{
    static const ConversionPath fastest = [] {
        ConversionPath widest = ConversionPath::plain;
        for (ConversionPath path : CONVERSION_PATHS)
            if (processor_runs(path)) widest = path;
        return widest;
    }();
    return fastest;
}

void convert_picture(const VisiblePicture& picture, const DacColours& colours, PackedPicture& out,
                     [[maybe_unused]] ConversionPath path)
{
#if defined(__x86_64__)
    if (path == ConversionPath::avx512_vbmi) {
        convert_64_lanes(picture, colours, out);
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (path == ConversionPath::wasm_simd128) {
        convert_16_lanes(picture, colours, out);
        return;
    }
#endif
    convert_plain(picture, colours, out);
}

void copy_visible_picture(const ScreenBuffer& screen, VisiblePicture& picture)
{
    std::copy_n(screen.bytes.begin(), picture.size(), picture.begin());
}

}  // namespace glymr
