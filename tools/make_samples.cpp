// glymr-samples OUTDIR: writes the sample data files into OUTDIR, so that the
// viewer has something to show without any game's files.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "sample_files.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: glymr-samples OUTDIR\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const glymr::samples::SampleFile& file : glymr::samples::make_sample_files()) {
            const std::filesystem::path path = folder / file.name;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.contents.bytes.data()),
                      static_cast<std::streamsize>(file.contents.bytes.size()));
            out.close();
            if (!out) {
                std::cerr << "glymr-samples: cannot write " << path.string() << "\n";
                return 1;
            }
            std::cout << path.string() << ": " << file.contents.bytes.size() << " bytes, "
                      << file.contents.sprite_offsets.size() << " sprites listed, "
                      << file.contents.hidden_offsets.size() << " stored behind\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "glymr-samples: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
