// The walk over a command line and the usage text, on a small table of their
// own: which arguments are options, how values are found, what stops the walk.
#include "system/command_line.h"

#include <gtest/gtest.h>

namespace glymr {
namespace {

bool is_digits(std::string_view text) { return !text.empty() && text.find_first_not_of("0123456789") == text.npos; }

constexpr CommandLineOption OPTIONS[] = {
    {"--out", "DIR", "the folder"},
    {"--force", "", "replace"},
    {"--help", "", "show this", "-h"},
    {"--frames", "LIST", "which frames", "", is_digits},
};

struct WalkCase {
    std::vector<std::string> args;
    bool takes_operands;
    std::string problem;
    std::string taken;  // what the handlers were handed, in order
};

void PrintTo(const WalkCase& c, std::ostream* out)
{
    for (const std::string& arg : c.args) *out << "[" << arg << "]";
}

class CommandLineWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CommandLineWalk, HandsEachArgumentToItsHandlerOrSaysWhatIsWrong)
{
    std::string taken;
    const CommandLineGrammar grammar{
        OPTIONS,
        [&](const std::string& operand) {
            taken += "[" + operand + "]";
            return operand == "bad" ? std::string("bad operand") : std::string();
        },
        [&](std::string_view option) { taken += std::string(option) + " "; },
        [&](std::string_view option, const std::string& value) {
            taken += std::string(option) + "=" + value + " ";
            return value == "bad" ? std::string("bad value") : std::string();
        },
        GetParam().takes_operands,
    };
    EXPECT_EQ(walk_command_line(GetParam().args, grammar), GetParam().problem);
    EXPECT_EQ(taken, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineWalk,
    ::testing::Values(
        WalkCase{{"a", "--force", "b"}, true, "", "[a]--force [b]"},
        WalkCase{{"-h"}, true, "", "--help "},  // an alias reaches the handler by the name
        WalkCase{{"--out", "x", "--out=y", "--out="}, true, "", "--out=x --out=y --out= "},
        // The next argument is the value, whatever it looks like; only the first '=' parts.
        WalkCase{{"--out", "--force", "--out=a=b"}, true, "", "--out=--force --out=a=b "},
        WalkCase{{"--out"}, true, "--out needs a value", ""},
        WalkCase{{"--force=1"}, true, "unknown option '--force=1'", ""},
        WalkCase{{"--fast", "a"}, true, "unknown option '--fast'", ""},
        WalkCase{{"-", "--", "--force", "-h"}, true, "", "[-][--force][-h]"},
        WalkCase{{"a", "bad", "c"}, true, "bad operand", "[a][bad]"},
        WalkCase{{"--out=bad", "--force"}, true, "bad value", "--out=bad "},
        // Without operands "-" and "--" are options, and unknown ones.
        WalkCase{{"--force", "--"}, false, "unknown option '--'", "--force "},
        WalkCase{{"-"}, false, "unknown option '-'", ""},
        WalkCase{{"", "--force"}, false, "", "[]--force "},
        // A value that may be left out: the next argument when it is one,
        // any value after '=', and the option alone otherwise.
        WalkCase{{"--frames", "12", "a"}, true, "", "--frames=12 [a]"},
        WalkCase{{"--frames", "a", "--frames"}, true, "", "--frames [a]--frames "},
        WalkCase{{"--frames=x", "--frames="}, true, "", "--frames=x --frames= "}));

TEST(UsageText, GivesEveryOptionWithItsPlaceholderAndHelpLinesInTheColumn)
{
    constexpr CommandLineOption options[] = {
        {"--out", "DIR", "where the files go\n(default: here)"},
        {"--background", "INDEX", "undrawn pixels"},
        {"--help", "", "show this", "-h"},
        {"--frames", "LIST", "which frames", "", is_digits},
    };
    EXPECT_EQ(usage_text(CommandLine{"Usage: tool [options]\n\n", options, 14}),
              "Usage: tool [options]\n"
              "\n"
              "  --out DIR   where the files go\n"
              "              (default: here)\n"
              "  --background INDEX  undrawn pixels\n"
              "  --help      show this\n"
              "  --frames [LIST]  which frames\n");
}

}  // namespace
}  // namespace glymr
