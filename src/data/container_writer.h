#pragma once
// Building data files in the container layouts the image directory reads:
// the nested shape tables of WC shape files and PAK files, the flat table of
// SHP files and the tagged chunks of IFF files. Every writer also tells where
// it put the sprites, so what the directory finds can be checked against it.
#include <cstdint>
#include <string>
#include <vector>

namespace glymr {

using ByteString = std::vector<std::uint8_t>;

// One shape table of sprite records. `sprites` get an entry each, in order;
// `hidden` are stored back to back behind the last of them, inside the
// table but listed by no entry, where only stepping past the end of a sprite
// reaches them.
struct SpriteTable {
    std::vector<ByteString> sprites;
    std::vector<ByteString> hidden;
};

struct WrittenFile {
    ByteString bytes;
    // Where the directory's walk must find sprites, in the order it lists them.
    std::vector<std::int32_t> sprite_offsets;
    // Where the hidden sprites begin, in file order.
    std::vector<std::int32_t> hidden_offsets;
};

// A WC shape file (or a PAK file, which nests the same way): a shape table
// whose entries lead to one sub-file per table, each a shape table of its
// sprites. The size word is the file's size, so byte 4, the low byte of
// 4 + 4 x tables.size(), tells detection the file's role: 3, 5, 10, 16, 38
// and 41 tables give 16, 24, 44, 68, 156 and 168.
WrittenFile write_nested_shape_file(const std::vector<SpriteTable>& tables);

// An SHP file: one shape table whose entries lead to the sprites directly.
WrittenFile write_flat_shape_file(const SpriteTable& table);

// One chunk of an IFF file: its tag (4 or 8 letters, one the directory
// searches for) and the shape tables laid end to end in its data.
struct IffChunk {
    std::string tag;
    std::vector<SpriteTable> tables;
};

// An IFF file: "FORM", the length of the rest, a form type, then the chunks
// in the order given, each padded to an even length; a chunk of an
// eight-letter tag is a form named by its first four letters that holds a
// chunk named by the last four, so that the file is a standard tree of chunks. The directory walks all chunks of its first tag before
// any of the next, so `sprite_offsets` follows that order, not the file's.
WrittenFile write_iff_file(const std::vector<IffChunk>& chunks);

}  // namespace glymr
