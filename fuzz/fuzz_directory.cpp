// Format detection and the image directory on arbitrary bytes under every
// kind of name detection tells apart, with either answer of the date
// fallback, under the directory's own work budget or a small one that the
// walks run out of. Beyond surviving, the walks must give the directory,
// the stop and the work that a literal walk under the same budget gives (a
// full directory's chunk search may stop short of work that changes
// nothing), keep the directory within its 1600 entries, report the count
// they recorded, and the table walk must list no sprite beyond the end of
// the file; the tag search
// must find exactly the tags a plain byte-by-byte scan finds, and searching
// the ten tags side by side must give the directory that ten searches in
// turn give. The directory is built on the search path the programs choose;
// the searches are checked on every path the processor runs, named when the
// target starts.
//
// Input: byte 0 = settings (bits 0-1 the name, bit 2 a file last written in
// 1991, bits 3-7 a budget of 8 steps for each unit, 0 for the directory's
// own), the rest = the file.
#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/directory.h"
#include "data/format.h"
#include "fuzz_input.h"
#include "literal_directory.h"

using namespace glymr;

namespace {

constexpr std::array<const char*, 4> NAMES{"FUZZ.IFF", "FUZZ.PAK", "FUZZ.SHP", "FUZZ.DAT"};

// Answers the date fallback's question and nothing else: the file is never
// opened, detection only asks for its year.
class YearOnlyFileSystem final : public FileSystem {
public:
    explicit YearOnlyFileSystem(int year) : year_(year) {}
    int open_for_reading(const std::string&) override { return -1; }
    std::int64_t file_length(int) override { return -1; }
    std::int64_t read_some(int, std::uint8_t*, std::size_t) override { return -1; }
    void close_file(int) override {}
    std::optional<int> last_write_year(const std::string&) override { return year_; }

private:
    int year_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string ran;
    std::string not_run;
    for (SearchPath path : SEARCH_PATHS) {
        std::string& list = processor_runs(path) ? ran : not_run;
        list.append(list.empty() ? "" : " ").append(path_name(path));
    }
    std::fprintf(stderr, "fuzz_directory: search paths run: %s; not run, this processor lacks them: %s\n", ran.c_str(),
                 not_run.empty() ? "none" : not_run.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FuzzInput input(data, size, 1);
    const std::uint8_t settings = input.setting(0);
    const std::string name = NAMES[settings & 3];
    YearOnlyFileSystem fs((settings & 4) != 0 ? 1991 : 1996);
    const FileImage& image = input.image();

    std::ostringstream out;
    const Console console{out};
    const Detection detection = detect_format(name, name, image, console, fs);
    auto directory = std::make_unique<ImageDirectory>();
    const std::uint64_t budget_steps = 8u * (settings >> 3);
    DirectoryWork work{budget_steps == 0 ? directory_budget(image.size) : WorkBudget{budget_steps}};
    if (budget_steps == 0) {
        work = build_image_directory(image, detection.kind, *directory, console);
        fuzz::check(out.str().ends_with(std::to_string(directory->count) + " images recognised.\n"),
                    "the count message shows the count recorded");
    } else {
        walk_image_directory(image, detection.kind, *directory, work);
    }

    fuzz::check(directory->count >= 0 && directory->count <= MAX_IMAGES, "the directory holds 0 to 1600 entries");
    fuzz::check(work.entries_read + work.tables_stepped == work.budget.spent &&
                    work.budget.spent <= work.budget.limit,
                "the walks count every step they take, within the budget");
    fuzz::LiteralWalk literal_walk(image, work.budget.limit);
    const fuzz::LiteralDirectory literal = literal_walk.walk(detection.kind);
    fuzz::check(std::vector<std::int32_t>(directory->offsets.begin(), directory->offsets.begin() + directory->count) ==
                    literal.offsets,
                "the walks give the directory of a literal walk under the same budget");
    // Once the directory is full, the chunk search may stop short of chunks
    // whose one table step each could change nothing, as the budget left pays them all.
    const bool full = directory->count == MAX_IMAGES;
    fuzz::check(work.entries_read == literal.entries_read && work.stopped() == literal.ran_out &&
                    (full ? work.tables_stepped <= literal.tables_stepped
                          : work.tables_stepped == literal.tables_stepped),
                "the walks spend what a literal walk spends");
    if (detection.kind != KIND_IFF && detection.kind != KIND_SHP) {
        for (std::int32_t i = 0; i < directory->count; ++i) {
            const std::int32_t offset = directory->offsets[static_cast<std::size_t>(i)];
            fuzz::check(offset >= 0 && offset <= image.size, "the table walk lists sprites inside the file");
        }
    }
    for (std::string_view tag : CHUNK_TAGS) {
        const std::vector<std::uint32_t> literal_positions = literal_walk.tag_positions(tag);
        for (SearchPath path : SEARCH_PATHS) {
            if (!processor_runs(path)) continue;
            std::vector<std::uint32_t> found;
            find_tag_occurrences(image, tag, [&](std::uint32_t position) { found.push_back(position); }, path);
            fuzz::check(found == literal_positions, "the tag search finds what a byte-by-byte scan finds");
        }
    }
    if (detection.kind == KIND_IFF) {
        // Ten searches in turn find what the byte-by-byte scan finds on every
        // path, as checked above, so they are made once; the directory was
        // built on the path chosen, and the other paths build it again.
        auto one_tag_at_a_time = std::make_unique<ImageDirectory>();
        DirectoryWork in_turn{WorkBudget{work.budget.limit}};
        for (std::string_view tag : CHUNK_TAGS) scan_for_tag(image, tag, *one_tag_at_a_time, in_turn);
        fuzz::check(one_tag_at_a_time->count == directory->count && one_tag_at_a_time->offsets == directory->offsets &&
                        in_turn.stopped() == work.stopped() &&
                        (full ? work.budget.spent <= in_turn.budget.spent : in_turn.budget.spent == work.budget.spent),
                    "the ten tags searched side by side give the directory of ten searches in turn");
        for (SearchPath path : SEARCH_PATHS) {
            if (!processor_runs(path) || path == fastest_search_path()) continue;
            auto side_by_side = std::make_unique<ImageDirectory>();
            DirectoryWork together{WorkBudget{work.budget.limit}};
            scan_for_chunk_tags(image, *side_by_side, together, path);
            fuzz::check(side_by_side->count == directory->count && side_by_side->offsets == directory->offsets &&
                            together.budget.spent == work.budget.spent,
                        "every search path gives the directory of ten searches in turn");
        }
    }
    return 0;
}
