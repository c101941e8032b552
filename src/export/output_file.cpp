#include "export/output_file.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace glymr {

void say_error(const Console& errors, std::string_view message)
{
    errors.say("glymr-export: " + std::string(message) + "\n");
}

void say_warning(const Console& warnings, std::string_view message)
{
    say_error(warnings, "warning: " + std::string(message));
}

int report_output(const std::filesystem::path& path, const OutputStatus& status, const Console& errors)
{
    if (status.ok()) return 0;
    const std::string reason = std::strerror(status.error);
    if (status.error == EEXIST)
        say_error(errors, path.string() + " already exists; not overwritten (--force replaces it)");
    else if (status.step == OutputStep::create)
        say_error(errors, "cannot create " + path.string() + ": " + reason);
    else
        say_error(errors, "cannot write " + path.string() + ": " + reason);
    return -1;
}

int write_export_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                      const Console& errors)
{
    return report_output(path, write_output_file(path, bytes, mode), errors);
}

}  // namespace glymr
