#include "import/import_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "system/safe_output.h"

namespace glymr {

namespace {

std::string_view as_text(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string failure(const std::string& path, const OutputStatus& status)
{
    if (status.error == EEXIST && status.step == OutputStep::create)
        return path + " already exists; not replaced (--force replaces it)";
    return "cannot write " + path + ": " + std::strerror(status.error);
}

}  // namespace

std::string write_result(const ImportOptions& options, const std::string& data_path,
                         const std::vector<std::uint8_t>& old_bytes, const std::vector<std::uint8_t>& bytes)
{
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    if (!options.in_place) {
        const OutputStatus status = write_output_file(options.out, as_text(bytes), mode, Durability::synced);
        return status.ok() ? "" : failure(options.out, status);
    }
    const std::string backup = data_path + ".bak";
    const OutputStatus kept = write_output_file(backup, as_text(old_bytes), mode, Durability::synced);
    if (!kept.ok()) return failure(backup, kept) + "; " + data_path + " left as it was";
    const OutputStatus status = write_output_file(data_path, as_text(bytes), SaveMode::replace, Durability::synced);
    if (status.ok()) return "";
    // A copy made only for this run goes with it; one --force replaced was a copy of the same bytes.
    if (mode == SaveMode::create_new) {
        std::error_code ignored;
        std::filesystem::remove(backup, ignored);
    }
    return failure(data_path, status) + "; it is left as it was";
}

}  // namespace glymr
