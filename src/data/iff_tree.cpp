/*
 * Walks an IFF file's chunks with a stack of open groups instead of recursion, so deep nesting
 * costs only heap memory. Each chunk moves its group past itself before its own contents are
 * opened, which lists the nodes by rising start. The lookup by length field is a binary search
 * that relies on that order.
 */
#include "data/iff_tree.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "data/bytes.h"

namespace glymr {

namespace {

constexpr std::array<std::string_view, 4> GROUP_NAMES{"FORM", "LIST", "CAT ", "PROP"};

// Chunk names are four printable letters or spaces.
bool name_at(const FileImage& image, std::uint32_t at)
{
    if (!bytes_present(image, at, 4)) return false;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint8_t c = image.data[at + i];
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// Reads four bytes unchecked, so name_at must have passed for `at` first.
bool group_name_at(const FileImage& image, std::uint32_t at)
{
    const std::string_view name(reinterpret_cast<const char*>(image.data.data() + at), 4);
    return std::find(GROUP_NAMES.begin(), GROUP_NAMES.end(), name) != GROUP_NAMES.end();
}

// The chunks still to be read inside one group's data, or the file's.
struct OpenGroup {
    std::uint32_t next = 0;
    std::uint32_t end = 0;
};

}  // namespace

std::optional<std::vector<IffNode>> parse_iff_tree(const FileImage& image)
{
    std::vector<IffNode> nodes;
    // The groups still open, innermost last; the file itself at the bottom.
    std::vector<OpenGroup> open{{0, static_cast<std::uint32_t>(image.size)}};
    while (!open.empty()) {
        OpenGroup& group = open.back();
        if (group.next == group.end) {
            open.pop_back();
            continue;
        }
        const std::uint32_t at = group.next;
        const std::optional<std::uint32_t> length = read_be32(image, at + 4);
        if (!name_at(image, at) || !length) return std::nullopt;
        // Summed in 64 bits, so a huge length cannot wrap round and pass the check against the
        // group's end.
        const std::uint64_t data_end = std::uint64_t{at} + 8 + *length;
        const std::uint64_t padded_end = data_end + (*length & 1);
        if (padded_end > group.end) return std::nullopt;
        IffNode node{at, *length, group_name_at(image, at)};
        // Must come before the push below, which may move the stack's storage and leave `group`
        // dangling.
        group.next = static_cast<std::uint32_t>(padded_end);
        nodes.push_back(node);
        if (!node.group) continue;
        // A group's type takes the first four bytes of its data.
        if (node.length < 4 || !name_at(image, at + 8)) return std::nullopt;
        // Ends at data_end, as the pad byte belongs to the group around: a FORM at 0 of length 17
        // holds chunks from 12 to 25, and its neighbour starts at 26.
        open.push_back({at + 12, static_cast<std::uint32_t>(data_end)});
    }
    if (nodes.empty()) return std::nullopt;
    return nodes;
}

const IffNode* iff_node_with_length_at(const std::vector<IffNode>& nodes, std::uint32_t length_at)
{
    // Below 4 the subtraction would wrap.
    if (length_at < 4) return nullptr;
    const auto found = std::lower_bound(nodes.begin(), nodes.end(), length_at - 4,
                                        [](const IffNode& node, std::uint32_t start) { return node.start < start; });
    return found != nodes.end() && found->start == length_at - 4 ? &*found : nullptr;
}

}  // namespace glymr
