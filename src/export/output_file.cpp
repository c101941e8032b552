/*
 * Turns the outcome of a write into a message and a return code. The status of a write goes to
 * report_output, which is silent on success and otherwise has output_failure word the reason and
 * say_error print it.
 */
#include "export/output_file.h"

#include <cerrno>
#include <string>

namespace glymr {

void say_error(const Console& errors, std::string_view message)
{
    errors.say("glymr-export: " + std::string(message) + "\n");
}

void say_warning(const Console& warnings, std::string_view message)
{
    // say_error puts its own prefix in front, so the line begins "glymr-export: warning: ".
    say_error(warnings, "warning: " + std::string(message));
}

std::string output_failure(const std::filesystem::path& path, const OutputStatus& status)
{
    // EEXIST with not_regular set falls through to the reasons below, without the hint at --force.
    if (status.error == EEXIST && !status.not_regular)
        return path.string() + " already exists; not overwritten (--force replaces it)";
    const std::string reason = output_reason(status);
    if (status.step == OutputStep::create) return "cannot create " + path.string() + ": " + reason;
    return "cannot write " + path.string() + ": " + reason;
}

int report_output(const std::filesystem::path& path, const OutputStatus& status, const Console& errors)
{
    if (status.ok()) return 0;
    say_error(errors, output_failure(path, status));
    return -1;
}

int write_export_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                      const Console& errors, FolderLink folder_link)
{
    return report_output(path, write_output_file(path, bytes, mode, Durability::ordinary, folder_link), errors);
}

}  // namespace glymr
