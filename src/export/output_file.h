#pragma once
// Creating the exporter's output files: never touching an existing file
// unless asked to, and never leaving a half-written one behind.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "data/console.h"
#include "render/bmp.h"

namespace glymr {

// "glymr-export: " and a line end around every message on standard error.
void say_error(const Console& errors, std::string_view message);

class OutputFile {
public:
    // Opens `path` for writing; when it cannot, stream() is nullptr and the
    // reason has been printed to `errors`.
    OutputFile(std::filesystem::path path, SaveMode mode, const Console& errors);
    // A file that was opened but not finished is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* stream() const { return file_; }

    // Closes the file. When a write failed (or `complete` is false) or the
    // close fails, the file is removed and -1 given after printing why.
    int finish(bool complete = true);

private:
    std::filesystem::path path_;
    const Console& errors_;
    std::FILE* file_ = nullptr;
};

// Writes `bytes` whole to `path` through an OutputFile. 0, or -1 after
// printing why not.
int write_output_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                      const Console& errors);

}  // namespace glymr
