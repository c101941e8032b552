#include "import/new_file_kind.h"

#include <cstring>
#include <sstream>

#include "system/file_name.h"
#include "system/file_time.h"

namespace glymr {

namespace {

std::string time_not_kept(const std::string& path, int error)
{
    return path + " written, but without the old file's modification time (" + std::strerror(error) + ")";
}

}  // namespace

std::string kind_phrase(const Detection& detection)
{
    if (detection.recognised) return "a " + std::string(detection.label) + " file";
    if (detection.by_date && detection.kind == KIND_WC1) return "a WC1 file by its date";
    return "an unrecognised file";
}

std::string plan_new_file_kind(const ImportOptions& options, const DataFile& data, NewFileKind& plan)
{
    // The date is all that makes such a file WC1, so the new one carries it
    // too; any other file's kind does not depend on when it was written.
    plan.keeps_time = data.detection.by_date && data.detection.kind == KIND_WC1;
    if (plan.keeps_time || options.in_place) {
        if (const int error = read_modification_time(data.path, plan.old_time); error != 0)
            return "cannot read the modification time of " + options.file + ": " + std::strerror(error) +
                   "; nothing written";
    }
    plan.year = local_year(plan.keeps_time ? plan.old_time.tv_sec : std::time(nullptr));

    const bool renamed = !options.out.empty();
    plan.shown_name = renamed ? upper_case(options.out) : data.shown_name;
    std::ostringstream unsaid;
    const Detection as_named = detect_format_with_year(plan.shown_name, data.image, Console{unsaid}, plan.year);
    if (same_verdict(as_named, data.detection)) return "";
    const std::string target = renamed ? options.out : options.file;
    const std::string change = kind_phrase(as_named) + ", not as " + kind_phrase(data.detection);
    if (!renamed || !options.any_name)
        return target + " would be read as " + change + "; nothing written" +
               (renamed ? " (--any-name writes it all the same)" : "");
    // Verified as it will be read once it has a name like the old one.
    plan.shown_name = data.shown_name;
    plan.warning = target + " will be read as " + change + ", until it is named like " + options.file;
    return "";
}

std::string keep_modification_times(const ImportOptions& options, const DataFile& data, const NewFileKind& plan)
{
    if (options.in_place) {
        const std::string backup = data.path + ".bak";
        if (const int error = set_modification_time(backup, plan.old_time, LinkUse::refused); error != 0)
            return time_not_kept(backup, error);
    }
    if (!plan.keeps_time) return "";
    // The data file replaced in place is the user's own, also through a link.
    const std::string& target = options.in_place ? data.path : options.out;
    const int error =
        set_modification_time(target, plan.old_time, options.in_place ? LinkUse::followed : LinkUse::refused);
    if (error == 0) return "";
    return time_not_kept(target, error) + ", which its kind depends on";
}

}  // namespace glymr
