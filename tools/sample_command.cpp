/*
 * Runs the samples program from its arguments to its exit code. The arguments are parsed into
 * SampleOptions, the files are made in memory, and only then is the output folder checked,
 * created, cleared of stale temporaries and written to, one file at a time. Each failure is
 * reported on the error console and ends the run with its own return, so later steps can rely on
 * the earlier ones.
 */
#include "sample_command.h"

#include <filesystem>
#include <system_error>

#include "system/command_line.h"
#include "system/safe_output.h"
#include "system/stale_temporaries.h"
#include "system/stop_signals.h"
#include "sample_files.h"

namespace glymr::samples {

namespace {

struct SampleOptions {
    std::filesystem::path out = ".";
    bool force = false;
    bool help = false;
    bool version = false;
};

// Empty when the arguments make sense; otherwise what is wrong with them.
std::string parse_sample_args(const std::vector<std::string>& args, SampleOptions& options)
{
    // The callbacks write into the caller's options by reference while walk_command_line runs. An
    // empty string from them means the argument was accepted; other text is the complaint.
    const CommandLineGrammar grammar{
        .options = SAMPLES_OPTIONS,
        .operand =
            [](const std::string& arg) {
                return "unexpected argument '" + arg + "' (the folder goes after --out)";
            },
        .flag =
            [&](std::string_view option) {
                if (option == "--force")
                    options.force = true;
                else if (option == "--help")
                    options.help = true;
                else if (option == "--version")
                    options.version = true;
            },
        .value =
            [&](std::string_view, const std::string& folder) {
                // An empty path joined with a file name is just that name, which would mean the
                // current folder without saying so.
                if (folder.empty()) return std::string("--out needs a folder");
                options.out = folder;
                return std::string();
            },
        // No operands: "--" and "-" are options it does not know.
        .takes_operands = false,
    };
    return walk_command_line(args, grammar);
}

void say_error(const Console& errors, const std::string& message)
{
    say_program_error(errors, SAMPLES_PROGRAM, message);
}

// Without --force, one existing file keeps all of them from being written.
bool samples_exist(const std::filesystem::path& folder, const std::vector<SampleFile>& files, const Console& errors)
{
    for (const SampleFile& file : files) {
        std::error_code ignored;
        const std::filesystem::path path = folder / file.name;
        // The link itself is examined, not its target, so a link that leads nowhere counts as
        // existing. So does a path whose status cannot be read, since its type is not not_found
        // either.
        if (std::filesystem::symlink_status(path, ignored).type() == std::filesystem::file_type::not_found) continue;
        say_error(errors, path.string() + " already exists; nothing written (--force replaces the samples)");
        return true;
    }
    return false;
}

}  // namespace

int run_samples(const std::vector<std::string>& args, const Console& out, const Console& errors,
                const volatile std::sig_atomic_t* stop)
{
    SampleOptions options;
    if (const std::string problem = parse_sample_args(args, options); !problem.empty()) {
        say_usage_error(errors, SAMPLES_PROGRAM, problem);
        return SAMPLES_BAD_COMMAND_LINE;
    }
    // Answered before any file is made or the disk is touched; help wins if both are given.
    if (options.help || options.version) {
        out.say(options.help ? usage_text(SAMPLES_COMMAND_LINE) : version_line(SAMPLES_PROGRAM));
        return SAMPLES_WRITTEN;
    }

    const std::vector<SampleFile> files = make_sample_files();
    // Checked before the folder is created, so a refusal leaves the disk as it was.
    if (!options.force && samples_exist(options.out, files, errors)) return SAMPLES_NOT_WRITTEN;
    std::error_code error;
    std::filesystem::create_directories(options.out, error);
    // The error code decides, not the return value, which is also false when the folder is already
    // there.
    if (error) {
        say_error(errors, "cannot create folder " + options.out.string() + ": " + error.message());
        return SAMPLES_NOT_WRITTEN;
    }
    std::vector<std::string> names;
    for (const SampleFile& file : files) names.push_back(file.name);
    for (const std::string& line : stale_temporaries_note(options.out, remove_stale_temporaries(options.out, names)))
        say_error(errors, "warning: " + line);
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    for (std::size_t written = 0; written < files.size(); ++written) {
        // Looked at only between files, so a stop never leaves the current one half done; after
        // three files, written is 3.
        if (stop_came(stop)) {
            say_error(errors, "interrupted after " + std::to_string(written) + " of " + std::to_string(files.size()) +
                                  " files, each of them whole");
            // The shell's convention for a program ended by a signal: SIGINT, 2, gives 130.
            return 128 + *stop;
        }
        const SampleFile& file = files[written];
        const std::filesystem::path path = options.out / file.name;
        const ByteString& bytes = file.contents.bytes;
        const OutputStatus status = write_output_file(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), mode);
        // The first failure ends the run; files written before it stay in place.
        if (!status.ok()) {
            say_error(errors, "cannot write " + path.string() + ": " + output_reason(status));
            return SAMPLES_NOT_WRITTEN;
        }
        out.say(path.string() + ": " + std::to_string(bytes.size()) + " bytes, " +
                std::to_string(file.contents.sprite_offsets.size()) + " sprites listed, " +
                std::to_string(file.contents.hidden_offsets.size()) + " stored behind\n");
    }
    return SAMPLES_WRITTEN;
}

}  // namespace glymr::samples
