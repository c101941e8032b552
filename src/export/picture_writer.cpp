/*
 * Paints and writes the planned pictures of one data file, collecting the outcome in a
 * PicturesWritten. choose_what_fits drives the run through the callbacks set up in write_pictures,
 * which write a picture, note a rejected one or add a row for a shared one. Their messages gather
 * in a buffer that is emptied to the error console once the progress bar has been erased.
 */
#include "export/picture_writer.h"

#include <cerrno>
#include <sstream>
#include <unordered_set>

#include "catalog/aligned_box.h"
#include "catalog/picture_budget.h"
#include "catalog/reject_tally.h"
#include "export/bmp_picture.h"
#include "export/output_file.h"
#include "export/png_picture.h"

namespace glymr {

namespace {

// Failures that the next picture would meet just the same: the folder
// takes no files, is gone or no longer a folder (a link took its place),
// or the disk, the quota or the size limit is reached.
bool recurs(int error)
{
    // EEXIST is not among these: a file already there fails its own picture, and the next one is
    // still tried.
    return error == EACCES || error == EROFS || error == ENOENT || error == ENOTDIR || error == ENOSPC ||
           error == EDQUOT || error == EFBIG;
}

OutputStatus write_picture(const OutputFolder& folder, const ManifestRow& row, const SpritePicture& picture,
                           const WideColours& palette, const ExportOptions& options)
{
    // Without --force an existing file makes the write fail instead of being replaced.
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    if (options.format == PictureFormat::png)
        return write_png_file(folder, row.picture, picture, palette, options.scale, picture_origin(row), mode);
    // Only the PNG branch passes on the origin; a BMP gets a background instead, 0 when the
    // options name none.
    return write_output_file(folder, row.picture,
                             encode_bmp_picture(picture, palette, options.scale, options.background.value_or(0)), mode);
}

}  // namespace

std::size_t distinct_pictures(const std::vector<ManifestRow>& planned)
{
    // Rows with the same offset share a record: offsets 10, 10 and 40 count as 2 pictures.
    std::unordered_set<std::int32_t> offsets;
    for (const ManifestRow& row : planned) offsets.insert(row.offset);
    return offsets.size();
}

void write_pictures(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                    const std::vector<ManifestRow>& planned, const WideColours& palette, const ExportOptions& options,
                    const ExportWorld& world, PicturesWritten& written)
{
    RejectTally rejects{file, {}};
    // The total counts planned rows, further entries of a record included, not distinct pictures.
    world.progress.start(std::filesystem::path(file).filename().string(), static_cast<std::int64_t>(planned.size()));
    // Messages wait until the bar is off the line.
    std::ostringstream problems;
    const Console problem_console{problems};
    // Moves the bar, then prints what has gathered, if anything. The bar is erased first so that
    // the text starts on a clean line, and the buffer is emptied so that nothing is said twice.
    // Any message also makes the status -1.
    const auto advance = [&](std::size_t at) {
        world.progress.advance(static_cast<std::int64_t>(at) + 1);
        if (problems.str().empty()) return;
        world.progress.finish();
        world.errors.say(problems.str());
        problems.str("");
        written.status = -1;
    };
    // Opened once for all its pictures, as a link or not as the options say.
    const OutputFolder output_folder(folder, output_folder_link(options));
    PictureSteps steps;
    steps.interrupted = [&] { return stop_asked(world); };
    // Further entries of a record get rows of their own naming its one picture.
    steps.shared = [&](const ManifestRow& row) { written.rows.push_back(row); };
    steps.too_large = [&](std::size_t at, const ManifestRow& row) {
        const std::string line = reject_too_large(rejects, row);
        if (options.verbose) say_error(problem_console, line);
        // Set here because without `verbose` nothing goes into the buffer, and advance would leave
        // the status as it was.
        written.status = -1;
        advance(at);
    };
    steps.over_budget = [&](std::size_t at, const std::string& message) {
        say_error(problem_console, message);
        advance(at);
    };
    steps.take = [&](std::size_t at, const ManifestRow& row) {
        const std::filesystem::path path = folder / row.picture;
        const OutputStatus status = write_picture(output_folder, row, paint_row_picture(image, row), palette, options);
        Taken taken = status.ok() ? Taken::yes : Taken::no;
        if (status.ok()) {
            // Added only after the write succeeded, so the rows never name a picture whose own
            // write failed.
            written.rows.push_back(row);
            ++written.pictures;
        } else if (recurs(status.error)) {
            say_error(problem_console, file + ": " + output_failure(path, status) + "; stopped after " +
                                           std::to_string(written.pictures) + " of " +
                                           std::to_string(distinct_pictures(planned)) + " pictures");
            // Ends the run, since the next picture would meet the same error; other failures are
            // listed and the run goes on.
            taken = Taken::stop;
        } else {
            written.failed.push_back(row.picture);
            report_output(path, status, problem_console);
        }
        advance(at);
        return taken;
    };
    written.end = choose_what_fits(file, planned, options.max_pixels, steps);
    world.progress.finish();
    // With `verbose` each rejected picture has had its own line already; otherwise the tally is
    // put into words once, at the end.
    if (!options.verbose)
        for (const std::string& line : reject_lines(rejects)) say_error(world.errors, line);
    if (written.end != PicturesEnd::all_tried) written.status = -1;
}

}  // namespace glymr
