// The manifest reader with its limits in place, held to the parser's whole
// tree of the same text: a text nested deeper than the limit is refused for
// that, and only such a text; the rows read from the whole text are those
// read from each row alone; and what the reader says of a text is one line
// that no terminal acts on.
//
// Input: the text of a manifest.json.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "catalog/manifest_reader.h"
#include "fuzz_input.h"
#include "system/shown_name.h"

namespace {

using Json = nlohmann::json;

constexpr std::string_view TOO_DEEP = "manifest.json nests lists and objects more than";

// Levels of lists and objects, the outermost one counted.
int nesting(const Json& value)
{
    if (!value.is_structured()) return 0;
    int deepest = 0;
    for (const Json& inside : value) deepest = std::max(deepest, nesting(inside));
    return deepest + 1;
}

bool same_entry(const glymr::ManifestEntry& a, const glymr::ManifestEntry& b)
{
    return a.picture == b.picture && a.from_scan == b.from_scan && a.index == b.index && a.offset == b.offset &&
           a.end == b.end && a.header.right == b.header.right && a.header.left == b.header.left &&
           a.header.top == b.header.top && a.header.bottom == b.header.bottom && a.origin_x == b.origin_x &&
           a.origin_y == b.origin_y && a.width == b.width && a.height == b.height && a.palette == b.palette &&
           a.background == b.background;
}

// Row `at` read alone, from the tree's own text of it.
void check_row_alone(const Json& row, std::size_t at, const std::vector<glymr::ManifestEntry>& entries,
                     const std::string& problem)
{
    const std::string alone_text = "[" + row.dump() + "]";
    // Numbers past a double's range come back from the text as null.
    if (Json::parse(alone_text) != Json::array({row})) return;
    std::vector<glymr::ManifestEntry> alone;
    const std::string alone_problem = glymr::read_manifest(alone_text, alone);
    if (at < entries.size()) {
        glymr::fuzz::check(alone_problem.empty() && alone.size() == 1 && same_entry(alone[0], entries[at]),
                           "a row read from the whole text is the row read alone");
        return;
    }
    const std::string first = "manifest row 1";
    const std::string here = "manifest row " + std::to_string(at + 1);
    glymr::fuzz::check(alone_problem.starts_with(first) && problem.starts_with(here) &&
                           alone_problem.substr(first.size()) == problem.substr(here.size()),
                       "a row refused in the whole text is refused alone, for the same reason");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<glymr::ManifestEntry> entries;
    const std::string problem = glymr::read_manifest(text, entries);
    glymr::fuzz::check(glymr::shown_name(problem) == problem, "what the reader says is one line a terminal shows");
    const bool too_deep = problem.starts_with(TOO_DEEP);

    const Json tree = Json::parse(text, nullptr, false);
    if (tree.is_discarded()) {
        glymr::fuzz::check(too_deep || problem == "manifest.json is not JSON", "a text that is no JSON is refused");
        return 0;
    }
    glymr::fuzz::check(too_deep == (nesting(tree) > glymr::MAX_MANIFEST_NESTING),
                       "exactly a text nested deeper than the limit is refused for its depth");
    if (too_deep || !tree.is_array()) return 0;
    glymr::fuzz::check(problem.empty() == (entries.size() == tree.size()) && entries.size() <= tree.size(),
                       "every row is read unless one is refused, and none after it");
    for (std::size_t at = 0; at < tree.size() && at <= entries.size(); ++at)
        check_row_alone(tree[at], at, entries, problem);
    return 0;
}
