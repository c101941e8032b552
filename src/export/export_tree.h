#pragma once
// The files under a folder that --recursive hands to the exporter: regular
// files only, found without following a link (so no loop and no other tree),
// in an order that does not depend on the folder's listing.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace glymr {

struct TreeFiles {
    std::vector<std::filesystem::path> files;  // sorted by name
    std::size_t passed_over = 0;               // links, FIFOs, devices, sockets
    std::string problem;                       // why the walk ended early; empty when it did not
};

TreeFiles files_under(const std::filesystem::path& folder);

// Where the pictures of `file`, found under `top`, go: the folders between
// them laid out again inside `out`, then the file's own folder.
std::filesystem::path tree_output_folder(const std::filesystem::path& top, const std::filesystem::path& file,
                                         const std::filesystem::path& out);

}  // namespace glymr
