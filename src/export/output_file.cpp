#include "export/output_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace glymr {

void say_error(const Console& errors, std::string_view message)
{
    errors.say("glymr-export: " + std::string(message) + "\n");
}

OutputFile::OutputFile(std::filesystem::path path, SaveMode mode, const Console& errors)
    : path_(std::move(path)), errors_(errors)
{
    // "x" makes the test for an existing file and the creation one step, so
    // a file that appears in between is not overwritten either.
    file_ = std::fopen(path_.c_str(), mode == SaveMode::create_new ? "wbx" : "wb");
    if (file_ != nullptr) {
        errno = 0;  // so that finish() names the reason of a failed write only
        return;
    }
    if (mode == SaveMode::create_new && errno == EEXIST)
        say_error(errors_, path_.string() + " already exists; not overwritten (--force replaces it)");
    else
        say_error(errors_, "cannot create " + path_.string() + ": " + std::strerror(errno));
}

OutputFile::~OutputFile()
{
    if (file_ == nullptr) return;
    std::fclose(file_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

int OutputFile::finish(bool complete)
{
    bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0 && complete;
    int reason = errno;
    if (std::fclose(file_) != 0 && written) {
        written = false;
        reason = errno;
    }
    file_ = nullptr;
    if (written) return 0;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    const std::string why = reason != 0 ? ": " + std::string(std::strerror(reason)) : "";
    say_error(errors_, "cannot write " + path_.string() + why);
    return -1;
}

int write_output_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode, const Console& errors)
{
    OutputFile file(path, mode, errors);
    if (file.stream() == nullptr) return -1;
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) == bytes.size();
    return file.finish(complete);
}

}  // namespace glymr
