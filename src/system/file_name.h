#pragma once
// Finding the file a user named the way the old system did: its file names
// were case-insensitive, so DATA/THRUST.WC1 also finds data/thrust.wc1.
#include <string>

namespace glymr {

// The path to open for `typed`. Each component that does not exist as typed
// is replaced by the entry of its folder whose name matches it
// case-insensitively. Should there be several, a regular file is taken for
// the last component and a folder for the others, before any other kind of
// entry; among entries alike in that, the smallest name.
// When a component matches nothing, `typed` is given back unchanged.
std::string resolve_file_name(const std::string& typed);

// Letters a to z become A to Z; every other byte stays as it is.
std::string upper_case(std::string text);

}  // namespace glymr
