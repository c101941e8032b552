#include "render/sprite_runs.h"

#include <array>
#include <cstring>
#include <limits>

namespace glymr {

namespace {

// The longest run rounded up to whole blocks: the most a run stores or reads.
constexpr std::size_t ROUNDED_RUN = (MAX_RUN_LENGTH + RUN_BLOCK - 1) / RUN_BLOCK * RUN_BLOCK;
// A run's code, its rounded bytes and the image's last byte, which a run
// never uses: while this many bytes lie ahead, a run needs no test against
// the end of the image.
constexpr std::int32_t UNCHECKED_RUN_BYTES = 1 + ROUNDED_RUN + 1;
// Every run stores this many bytes whatever its length, so that the runs up
// to it, nearly all of them, take no branch on their length.
constexpr std::size_t SHORT_RUN = 2 * RUN_BLOCK;
static_assert(SHORT_RUN <= ROUNDED_RUN, "a short run stores and reads no further than the longest");

// A block held in a vector register, so that a repeat run's value is spread
// over it there rather than through memory.
using RunBlock = std::uint8_t __attribute__((vector_size(RUN_BLOCK)));
static_assert(sizeof(RunBlock) == RUN_BLOCK);

// A run written in whole blocks: the last one spills past the run, into
// room that a later run of the row overwrites or that is never stored.
void fill_run(std::uint8_t* to, std::uint8_t index, std::size_t length)
{
    const RunBlock block = RunBlock{} + index;
    for (std::size_t at = 0; at < SHORT_RUN; at += RUN_BLOCK) std::memcpy(to + at, &block, RUN_BLOCK);
    for (std::size_t at = SHORT_RUN; at < length; at += RUN_BLOCK) std::memcpy(to + at, &block, RUN_BLOCK);
}

void copy_run(std::uint8_t* to, const std::uint8_t* from, std::size_t length)
{
    for (std::size_t at = 0; at < SHORT_RUN; at += RUN_BLOCK) std::memcpy(to + at, from + at, RUN_BLOCK);
    for (std::size_t at = SHORT_RUN; at < length; at += RUN_BLOCK) std::memcpy(to + at, from + at, RUN_BLOCK);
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
        // Pointers and unsigned lengths: where a literal run ends decides where
        // the next code is read, and a sign extension there would lengthen
        // that wait for every literal run.
        std::uint8_t* const row_start = row.data();
        std::uint8_t* const row_end = row_start + pixel_count;
        std::uint8_t* to = row_start;
        while (to < row_end && at < stop) {
            const std::size_t code = at[0];
            const std::size_t length = code >> 1;
            if ((code & 1) != 0) {
                fill_run(to, at[1], length);
                at += 2;
            } else {
                copy_run(to, at + 1, length);
                at += 1 + length;
            }
            to += length;
        }
        drawn = static_cast<std::int32_t>(to - row_start);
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
