/*
 * Fills a DataFile in a fixed order: names, image, kind, then directory, each step using what the
 * earlier ones stored. The quiet variant runs the same steps with a console that writes to a log,
 * and makes its answer from the last message there.
 */
#include "catalog/data_file.h"

#include <sstream>

#include "system/file_name.h"
#include "system/message_log.h"

namespace glymr {

bool open_data_file(const std::string& typed, const std::string& loader_name, const Console& console,
                    FileSystem& fs, DataFile& file, const std::function<bool()>& after_load)
{
    file.typed = typed;
    file.path = resolve_file_name(typed);
    file.shown_name = upper_case(typed);
    if (load_file_image(file.path, loader_name, file.image, console, fs) != 0) return false;
    if (after_load && !after_load()) return false;
    file.detection = detect_format(file.shown_name, file.path, file.image, console, fs);
    // Lent for the walk only: the pointer leads to a member of `file`, and would go stale if the
    // DataFile were moved.
    file.directory->places = &file.places;
    file.work = build_image_directory(file.image, file.detection.kind, *file.directory, console);
    file.directory->places = nullptr;
    return true;
}

std::string open_data_file_quietly(const std::string& typed, FileSystem& fs, DataFile& file)
{
    MessageLog log;
    std::ostream stream(&log);
    const Console silent{stream};
    if (open_data_file(typed, typed, silent, fs, file)) return "";
    // The loader's messages that end with the name lose it there; a file
    // that could not be opened says why, where the file system can tell.
    std::string problem = log.last();
    // Compared while the message is whole, since the next line may shorten it.
    const bool unopened = problem == unable_to_open_message(typed);
    if (problem.ends_with(" " + typed)) problem.resize(problem.size() - typed.size() - 1);
    if (const std::string reason = unopened ? fs.unopened_reason(file.path) : ""; !reason.empty())
        problem += ": " + reason;
    return problem;
}

}  // namespace glymr
