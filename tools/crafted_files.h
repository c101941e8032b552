#pragma once
// Hostile data files whose tables point back into themselves, built so that
// a walk that follows them literally repeats its work without end: the
// hostile-file tests and the benchmarks build them at any size.
#include <cstddef>

#include "data/container_writer.h"

namespace glymr {

// An IFF file of about `size` bytes: many "SHAP" chunks, each reaching to
// the end of the file, whose first shape table jumps by its size word into
// one chain of tables 8 bytes apart shared by all of them. Every table of
// the chain lists the words of all the tables behind it and one bad entry
// at the end of the file: each chunk walks the whole chain, and each table
// reads the rest of it, only to drop what it read.
ByteString chunks_sharing_one_chain(std::size_t size);

// A WC1 fighter file of about `size` bytes: every entry of its first half
// leads to the one sub-file that fills its second half, whose last entry
// points past the end of the file. Each entry makes the walk read the whole
// sub-file again, only to drop it.
ByteString sub_file_shared_by_every_entry(std::size_t size);

// About `size` bytes: 8 bytes of zeros, a table of no entries, then 8-byte
// rows, each of which also reads as the extents of a record whose rows are
// all the rows behind it, up to one row at the end that no extents take:
// from every row start the scan for hidden records finds a record that looks
// right up to the end of the file.
ByteString rows_plausible_from_every_start(std::size_t size);

// An SHP file of about `size` bytes: a table of 1600 entries, then a stream
// of empty run-encoded rows up to the end of the file. The entries lead 6
// bytes apart into the stream, each to 8 bytes that read as extents and are
// followed by a row: every record's rows are all the rows behind it, and
// each walks the file to its end.
ByteString records_sharing_one_row_stream(std::size_t size);

}  // namespace glymr
