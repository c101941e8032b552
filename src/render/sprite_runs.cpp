#include "render/sprite_runs.h"

#include <array>
#include <cstring>
#include <limits>

namespace glymr {

namespace {

// A run's code, its bytes rounded up to whole blocks and the image's last
// byte, which a run never uses: while this many bytes lie ahead, a run needs
// no test against the end of the image.
constexpr std::int32_t UNCHECKED_RUN_BYTES = 1 + (MAX_RUN_LENGTH + RUN_BLOCK - 1) / RUN_BLOCK * RUN_BLOCK + 1;

// A run written in whole blocks: the last one spills past the run, into
// room that a later run of the row overwrites or that is never stored.
void fill_run(std::uint8_t* to, std::uint8_t index, std::int32_t length)
{
    std::array<std::uint8_t, RUN_BLOCK> block;
    block.fill(index);
    for (std::int32_t at = 0; at < length; at += RUN_BLOCK) std::memcpy(to + at, block.data(), RUN_BLOCK);
}

void copy_run(std::uint8_t* to, const std::uint8_t* from, std::int32_t length)
{
    for (std::int32_t at = 0; at < length; at += RUN_BLOCK) std::memcpy(to + at, from + at, RUN_BLOCK);
}

}  // namespace

DecodedRuns decode_runs(SpriteReader& reader, std::int32_t pixel_count, RowPixels& row)
{
    std::int32_t drawn = 0;
    const std::int32_t unchecked = reader.usable(std::numeric_limits<std::int32_t>::max()) - (UNCHECKED_RUN_BYTES - 1);
    if (unchecked > 0) {
        const std::uint8_t* const start = reader.here();
        const std::uint8_t* const stop = start + unchecked;
        const std::uint8_t* at = start;
        while (drawn < pixel_count && at < stop) {
            const std::int32_t length = at[0] >> 1;
            if ((at[0] & 1) != 0) {
                fill_run(row.data() + drawn, at[1], length);
                at += 2;
            } else {
                copy_run(row.data() + drawn, at + 1, length);
                at += 1 + length;
            }
            drawn += length;
        }
        reader.skip(static_cast<std::int32_t>(at - start));
    }
    // Near the end of the image every byte is tested before it is used.
    while (drawn < pixel_count) {
        if (reader.usable(1) == 0) return {drawn, true};
        const std::uint8_t code = reader.next_byte();
        const std::int32_t length = code >> 1;
        if (code & 1) {
            if (reader.usable(1) == 0) return {drawn, true};
            std::memset(row.data() + drawn, reader.next_byte(), static_cast<std::size_t>(length));
        } else {
            const std::int32_t taken = reader.usable(length);
            std::memcpy(row.data() + drawn, reader.here(), static_cast<std::size_t>(taken));
            reader.skip(taken);
            if (taken < length) return {drawn + taken, true};
        }
        drawn += length;
    }
    return {drawn, false};
}

}  // namespace glymr
