#include "catalog/data_file.h"

#include <sstream>

#include "system/file_name.h"
#include "system/message_log.h"

namespace glymr {

namespace {

// The loader's message, with the reason a file that could not be opened
// was refused where the file system knows it.
std::string with_reason(std::string message, const std::string& path, const std::string& shown_name, FileSystem& fs)
{
    if (message != unable_to_open_message(shown_name)) return message;
    const std::string why = fs.why_unreadable(path);
    return why.empty() ? message : message + " (" + why + ")";
}

}  // namespace

bool open_data_file(const std::string& typed, const std::string& loader_name, const Console& console,
                    FileSystem& fs, DataFile& file, const std::function<bool()>& after_load)
{
    file.typed = typed;
    file.path = resolve_file_name(typed);
    file.shown_name = upper_case(typed);
    if (load_file_image(file.path, loader_name, file.image, console, fs) != 0) return false;
    if (after_load && !after_load()) return false;
    file.detection = detect_format(file.shown_name, file.path, file.image, console, fs);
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
    return with_reason(log.last(), file.path, typed, fs);
}

std::string load_silently(const std::string& path, const std::string& shown_name, FileImage& image, FileSystem& fs)
{
    MessageLog log;
    std::ostream stream(&log);
    const Console silent{stream};
    if (load_file_image(path, shown_name, image, silent, fs) == 0) return "";
    return with_reason(log.last(), path, shown_name, fs);
}

}  // namespace glymr
