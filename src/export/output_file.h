#pragma once
// The exporter's files, written complete or not at all (data/safe_output.h),
// and its words for why one was not.
#include <filesystem>
#include <string>
#include <string_view>

#include "system/console.h"
#include "system/safe_output.h"

namespace glymr {

// "glymr-export: " and a line end around every message on standard error.
void say_error(const Console& errors, std::string_view message);
// The same for what is worth a word but is no failure.
void say_warning(const Console& warnings, std::string_view message);

// Why `path` was not written: "cannot write PATH: REASON" and the like.
std::string output_failure(const std::filesystem::path& path, const OutputStatus& status);

// 0 when `status` is ok; otherwise says why `path` was not written and
// gives -1.
int report_output(const std::filesystem::path& path, const OutputStatus& status, const Console& errors);

// Writes `bytes` whole to `path`: 0, or -1 after saying why not.
int write_export_file(const std::filesystem::path& path, std::string_view bytes, SaveMode mode,
                      const Console& errors, FolderLink folder_link = FolderLink::followed);

}  // namespace glymr
