#pragma once
// Rewriting a data file with some of its sprite records replaced. A record
// that fits is written over the old one; a longer one makes room at the old
// record's end, and everything behind it moves. Every entry and size word of
// the shape tables the directory walked, and every length of the IFF tree,
// is then changed to lie or point where it did before.
#include <cstdint>
#include <string>
#include <vector>

#include "data/container_writer.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "data/format.h"
#include "data/iff_tree.h"

namespace glymr {

// The old bytes [begin, end) replaced by `bytes`, which are never fewer.
struct RecordSplice {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    ByteString bytes;
    std::uint32_t growth() const { return static_cast<std::uint32_t>(bytes.size()) - (end - begin); }
};

// How the record [begin, end) of `image` becomes `record`: written over the
// old one when it fits, the old bytes behind it kept; otherwise grown, by an
// even number of bytes in an IFF file so that no chunk changes its padding
// (a zero byte behind the record, inside its table, makes up the difference).
RecordSplice record_splice(const FileImage& image, FormatKind kind, std::uint32_t begin, std::uint32_t end,
                           ByteString record);

// Where every old position lies once the splices (sorted, apart) are made:
// the bytes of a grown record's end and after it move by its growth.
class PositionMap {
public:
    explicit PositionMap(const std::vector<RecordSplice>& splices);
    std::uint64_t operator()(std::uint64_t old_position) const;

private:
    std::vector<std::uint32_t> ends_;       // the old ends of the grown records, ascending
    std::vector<std::uint64_t> moved_by_;  // the growth up to and including each of them
};

// Why the record [begin, end), listed by table `table` of `places`, cannot
// grow, or empty when it can: the record must lie inside its table's
// contents, a sub-file must not hold the start of another, and an IFF
// table must lie inside a chunk of the file's tree (`tree`, when it has one).
std::string growth_refusal(const FileImage& image, FormatKind kind, const std::vector<ShapeTablePlace>& places,
                           const ShapeTablePlace& table, std::uint32_t begin, std::uint32_t end,
                           const std::vector<IffNode>* tree);

// The file with the splices (sorted, apart) made and every entry of
// `places`, their size words and the lengths of `tree` (when given) moved
// to match. Empty when done; otherwise what would no longer fit its field.
std::string rebuild_file(const FileImage& image, const std::vector<RecordSplice>& splices,
                         const std::vector<ShapeTablePlace>& places, const std::vector<IffNode>* tree,
                         ByteString& out);

}  // namespace glymr
