#include "palette/palette_text.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "system/shown_name.h"

namespace glymr {

namespace {

constexpr std::string_view JASC_MAGIC = "JASC-PAL";
constexpr std::string_view JASC_VERSION = "0100";
constexpr std::string_view GIMP_MAGIC = "GIMP Palette";
constexpr int MAX_ENTRIES = 256;
// A token quoted in a message is cut to this many characters.
constexpr std::size_t SHOWN_TOKEN = 16;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// The text's lines in order, each without its line end and outer blanks.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    // The next line, or nothing at the end of the text.
    std::optional<std::string_view> next()
    {
        if (rest_.empty()) return std::nullopt;
        const std::size_t end = rest_.find('\n');
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        ++number_;
        return trimmed(line);
    }
    int number() const { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

std::vector<std::string_view> tokens_of(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_blank(line[at])) ++at;
        if (at > start) tokens.push_back(line.substr(start, at - start));
    }
    return tokens;
}

// A token as a message quotes it: short, and nothing a terminal would act on.
std::string shown(std::string_view token)
{
    std::string text = "'";
    text += shown_name(token.substr(0, SHOWN_TOKEN)) + (token.size() > SHOWN_TOKEN ? "...'" : "'");
    return text;
}

std::optional<int> whole_number(std::string_view token, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::string at_line(int number, const std::string& problem)
{
    return "line " + std::to_string(number) + ": " + problem;
}

// Entry `index` from the first three tokens of a colour line; `whole` says
// whether the line must hold nothing else. Empty, or what is wrong.
std::string take_colour(const std::vector<std::string_view>& tokens, bool whole, int index, WideColours& colours)
{
    if (tokens.size() < 3 || (whole && tokens.size() > 3))
        return "a colour line holds red, green and blue, found " + std::to_string(tokens.size()) + " values";
    for (std::size_t component = 0; component < 3; ++component) {
        const auto value = whole_number(tokens[component], 0, 255);
        if (!value) return shown(tokens[component]) + " is not a colour component 0..255";
        colours[3 * static_cast<std::size_t>(index) + component] = static_cast<std::uint8_t>(*value);
    }
    return "";
}

}  // namespace

bool looks_like_jasc_palette(std::string_view text) { return text.starts_with(JASC_MAGIC); }

bool looks_like_gimp_palette(std::string_view text) { return text.starts_with(GIMP_MAGIC); }

// JASC-PAL: the magic line, the version 0100, the number of colours, then
// one line "R G B" per colour.
std::string parse_jasc_palette(std::string_view text, WideColours& colours)
{
    Lines lines(text);
    if (lines.next() != JASC_MAGIC) return at_line(1, "the first line must be JASC-PAL alone");
    const auto version = lines.next();
    if (!version) return "ends before its version line";
    if (*version != JASC_VERSION)
        return at_line(2, "version " + shown(*version) + "; only 0100 is known");
    const auto count_line = lines.next();
    if (!count_line) return "ends before its number of colours";
    const auto count = whole_number(*count_line, 1, MAX_ENTRIES);
    if (!count) return at_line(3, "the number of colours " + shown(*count_line) + " is not 1..256");
    for (int index = 0; index < *count; ++index) {
        const auto line = lines.next();
        if (!line)
            return "ends after " + std::to_string(index) + " of its " + std::to_string(*count) + " colours";
        if (std::string problem = take_colour(tokens_of(*line), true, index, colours); !problem.empty())
            return at_line(lines.number(), problem);
    }
    return "";
}

// GIMP: the magic line, then colour lines "R G B name" among header lines
// (Name:, Columns:), comments and blank lines.
std::string parse_gimp_palette(std::string_view text, WideColours& colours)
{
    Lines lines(text);
    if (lines.next() != GIMP_MAGIC) return at_line(1, "the first line must be GIMP Palette alone");
    int count = 0;
    while (const auto line = lines.next()) {
        if (line->empty() || line->starts_with('#') || line->starts_with("Name:") || line->starts_with("Columns:"))
            continue;
        if (count == MAX_ENTRIES) return at_line(lines.number(), "more than 256 colours");
        if (std::string problem = take_colour(tokens_of(*line), false, count, colours); !problem.empty())
            return at_line(lines.number(), problem);
        ++count;
    }
    return count == 0 ? "lists no colours" : "";
}

}  // namespace glymr
