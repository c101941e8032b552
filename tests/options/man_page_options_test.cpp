// Every program's man page lists in its OPTIONS section each option the
// program takes, and no other: the tags of the section against the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/viewer_options.h"
#include "export/export_options.h"
#include "import/import_options.h"
#include "sample_command.h"

namespace glymr {
namespace {

using Names = std::set<std::string, std::less<>>;

// A tag line with its font changes, quotes and escaped hyphens left out:
// `.BR \-\-help ", " \-h` reads `.BR --help ,  -h`.
std::string plain_tag(std::string_view line)
{
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            if (line[i + 1] == '-') plain += '-';
            i += line[i + 1] == 'f' ? 2 : 1;
        } else if (line[i] != '"') {
            plain += line[i];
        }
    }
    return plain;
}

// The options the tags of a page's OPTIONS section name (the line after each
// .TP): every word after the macro that begins with '-', up to what cannot be
// in an option's name, a trailing '=' kept (`--palette= PALETTE`).
Names man_page_options(const std::filesystem::path& page)
{
    std::ifstream in(page);
    Names names;
    bool in_options = false;
    bool tag_next = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH")) {
            in_options = line == ".SH OPTIONS";
            continue;
        }
        if (!in_options) continue;
        if (line == ".TP") {
            tag_next = true;
            continue;
        }
        if (!tag_next) continue;
        tag_next = false;
        std::istringstream words(plain_tag(line));
        std::string word;
        words >> word;  // the macro
        while (words >> word) {
            if (!word.starts_with('-')) continue;
            std::size_t end = word.find_first_not_of("-abcdefghijklmnopqrstuvwxyz");
            if (end != std::string::npos && word[end] == '=') ++end;
            names.insert(word.substr(0, end));
        }
    }
    return names;
}

Names table_options(std::span<const CommandLineOption> options)
{
    Names names;
    for (const CommandLineOption& option : options) {
        names.emplace(option.name);
        if (!option.alias.empty()) names.emplace(option.alias);
    }
    return names;
}

// What `names` holds that `others` does not, on one line.
std::string missing_from(const Names& names, const Names& others)
{
    std::string missing;
    for (const std::string& name : names)
        if (!others.contains(name)) missing += name + " ";
    return missing;
}

struct ManPageCase {
    std::string program;
    Names options;  // what the program's command line takes
};

void PrintTo(const ManPageCase& c, std::ostream* out) { *out << c.program; }

class ManPageOptions : public ::testing::TestWithParam<ManPageCase> {};

TEST_P(ManPageOptions, AreTheOptionsTheProgramTakes)
{
    const std::filesystem::path page =
        std::filesystem::path(GLYMR_SOURCE_DIR) / "docs" / (GetParam().program + ".1");
    ASSERT_TRUE(std::filesystem::is_regular_file(page)) << page;
    const Names listed = man_page_options(page);
    EXPECT_EQ(missing_from(GetParam().options, listed), "") << "taken but not in the OPTIONS section of " << page;
    EXPECT_EQ(missing_from(listed, GetParam().options), "") << "in the OPTIONS section of " << page << " but not taken";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ManPageOptions,
    ::testing::Values(ManPageCase{"glymr", Names(VIEWER_OPTIONS.begin(), VIEWER_OPTIONS.end())},
                      ManPageCase{"glymr-export", table_options(EXPORT_OPTIONS)},
                      ManPageCase{"glymr-import", table_options(IMPORT_OPTIONS)},
                      ManPageCase{"glymr-samples", table_options(samples::SAMPLES_OPTIONS)}),
    [](const auto& info) {
        std::string name = info.param.program;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
}  // namespace glymr
