#pragma once
// A file of 1600 ship-sized sprites, the directory's limit, for the
// benchmarks of exporting and importing whole files.
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include "data/container_writer.h"
#include "data/file_image.h"

namespace glymr::bench {

// 24 to 80 pixels a side: an ellipse of smooth shading with runs in it, as
// the games' prerendered ships have.
ByteString ship_sprite(std::mt19937& random);

// SHIPS.SHP in a scratch folder of its own, removed with the object.
struct ShipFile {
    std::filesystem::path folder;
    std::filesystem::path path;
    FileImage image;
    std::vector<std::int32_t> offsets;

    explicit ShipFile(const std::string& purpose);
    ~ShipFile();
    ShipFile(const ShipFile&) = delete;
    ShipFile& operator=(const ShipFile&) = delete;
};

}  // namespace glymr::bench
