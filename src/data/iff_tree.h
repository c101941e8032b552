#pragma once
// An IFF file read as the standard tree of chunks: each a four-letter name,
// a 32-bit big-endian length and that many bytes of data, padded to an even
// length; FORM, LIST, CAT and PROP chunks hold a four-letter type and then
// chunks of their own. The directory never needs this; what rewrites an IFF
// file does, to keep every length around a chunk true.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/file_image.h"

namespace glymr {

struct IffNode {
    std::uint32_t start = 0;   // its name; the length follows at start + 4
    std::uint32_t length = 0;  // the bytes of data from start + 8 on
    bool group = false;        // FORM, LIST, CAT or PROP
    std::uint32_t data_end() const { return start + 8 + length; }
};

// Every chunk of the file in file order (a group before what it holds), when
// the chunks tile the whole file and every group's data exactly; empty when
// the file is not such a tree. Each chunk takes at least 8 bytes, so the work
// and the list grow with the file.
std::optional<std::vector<IffNode>> parse_iff_tree(const FileImage& image);

// The chunk of `nodes` whose length field lies at `length_at`, or nullptr.
const IffNode* iff_node_with_length_at(const std::vector<IffNode>& nodes, std::uint32_t length_at);

}  // namespace glymr
