#pragma once
// The image directory walked literally, for the directory fuzz target to hold
// the real walks to: one field at a time, read only when all its bytes are
// in the file; one tag at a time, searched byte by byte; and the same work
// budget spent at the same steps: one for every entry read, one for every
// shape table the chunk walk steps to. A walk out of budget stops at once
// and drops the table it was reading; a full directory ends the walks after
// the table that filled it. Left out of the fuzzer's coverage: its branches
// tell nothing about the program, and traced they would slow every run.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "data/directory.h"

namespace glymr::fuzz {

struct LiteralDirectory {
    std::vector<std::int32_t> offsets;
    std::uint64_t limit = 0;
    std::uint64_t entries_read = 0;
    std::uint64_t tables_stepped = 0;
    bool ran_out = false;
};

class LiteralWalk {
public:
    LiteralWalk(const FileImage& image, std::uint64_t limit) : image_(image) { result_.limit = limit; }

    __attribute__((no_sanitize("coverage"))) LiteralDirectory walk(FormatKind kind)
    {
        if (kind == KIND_IFF) {
            for (std::string_view tag : CHUNK_TAGS)
                for (std::uint32_t position : tag_positions(tag)) chunk(position);
        } else {
            shape_file(kind == KIND_SHP);
        }
        return result_;
    }

    // The tag search one byte at a time: a byte that breaks a partial match
    // is not tried as a new start, and the byte after a match is passed over.
    __attribute__((no_sanitize("coverage"))) std::vector<std::uint32_t> tag_positions(std::string_view tag) const
    {
        std::vector<std::uint32_t> positions;
        std::size_t matched = 0;
        for (std::int64_t q = 0; q < image_.size;) {
            const std::uint8_t byte = image_.data[static_cast<std::size_t>(q++)];
            if (byte != static_cast<std::uint8_t>(tag[matched])) {
                matched = 0;
            } else if (++matched == tag.size()) {
                positions.push_back(static_cast<std::uint32_t>(q++));
                matched = 0;
            }
        }
        return positions;
    }

private:
    __attribute__((no_sanitize("coverage"))) std::optional<std::uint32_t> field(std::uint32_t at, int bytes,
                                                                               bool big_endian) const
    {
        if (std::uint64_t{at} + static_cast<std::uint64_t>(bytes) > static_cast<std::uint64_t>(image_.size))
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::uint32_t byte = image_.data[at + static_cast<std::uint32_t>(i)];
            value |= byte << (8 * (big_endian ? bytes - 1 - i : i));
        }
        return value;
    }
    std::optional<std::uint32_t> le24(std::uint32_t at) const { return field(at, 3, false); }
    std::optional<std::uint32_t> le32(std::uint32_t at) const { return field(at, 4, false); }
    std::optional<std::uint32_t> be32(std::uint32_t at) const { return field(at, 4, true); }

    bool full() const { return result_.offsets.size() >= MAX_IMAGES; }

    __attribute__((no_sanitize("coverage"))) bool pay(std::uint64_t& counter)
    {
        if (result_.entries_read + result_.tables_stepped == result_.limit) {
            result_.ran_out = true;
            return false;
        }
        ++counter;
        return true;
    }

    __attribute__((no_sanitize("coverage"))) void append(std::uint32_t offset)
    {
        if (!full()) result_.offsets.push_back(static_cast<std::int32_t>(offset));
    }

    // The entries of the table at `base` ending at `end`, each base + its value.
    __attribute__((no_sanitize("coverage"))) void table(std::uint32_t base, std::uint32_t end, std::uint32_t limit)
    {
        if (full()) return;
        const std::size_t before = result_.offsets.size();
        for (std::uint32_t j = base + 4; j < end; j += 4) {
            const std::optional<std::uint32_t> entry = pay(result_.entries_read) ? le24(j) : std::nullopt;
            if (!entry || base + *entry > limit) {
                result_.offsets.resize(before);
                return;
            }
            append(base + *entry);
        }
    }

    __attribute__((no_sanitize("coverage"))) void shape_file(bool flat)
    {
        const auto size = static_cast<std::uint32_t>(image_.size);
        const std::optional<std::uint32_t> end = le24(4);
        if (!end) return;
        for (std::uint32_t p = 4; p < *end; p += 4) {
            if (!pay(result_.entries_read)) {
                if (flat) result_.offsets.clear();
                return;
            }
            const std::optional<std::uint32_t> d = le24(p);
            if (!d) return;
            if (flat) {
                append(*d);
            } else if (*d < size) {
                const std::optional<std::uint32_t> size_word = le32(*d);
                const std::optional<std::uint32_t> first = le24(*d + 4);
                if (size_word && *size_word <= size - *d && first) table(*d, *d + *first, size);
            }
            if (full() || result_.ran_out) return;
        }
    }

    __attribute__((no_sanitize("coverage"))) void chunk(std::uint32_t q)
    {
        if (result_.ran_out) return;
        const std::optional<std::uint32_t> length = be32(q);
        if (!length) return;
        const std::uint32_t start = q + 4;
        const std::uint32_t end = start + *length;
        if (end <= start) return;
        for (std::uint32_t r = start;;) {
            if (!pay(result_.tables_stepped)) return;
            const std::optional<std::uint32_t> first = le24(r + 4);
            if (first && r + *first <= static_cast<std::uint32_t>(image_.size)) table(r, r + *first, end);
            if (full() || result_.ran_out) return;
            const std::optional<std::uint32_t> step = le24(r);
            if (!step || *step == 0) return;
            r += *step;
            if (r >= end) return;
        }
    }

    const FileImage& image_;
    LiteralDirectory result_;
};

}  // namespace glymr::fuzz
