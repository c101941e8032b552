/*
 * Builds hidden temporary names and parses them back. Both directions rely on one layout, a dot,
 * the kept part of the target, a dash, twelve lowercase hexadecimal digits and the ending, so the
 * format string and the parser's constants must change together.
 */
#include "system/temporary_name.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>

namespace glymr {

namespace {

constexpr std::string_view SUFFIX_END = ".tmp";
// "-" and 12 hexadecimal digits.
constexpr std::size_t RANDOM_DIGITS = 12;

}  // namespace

std::string temporary_name(std::string_view name)
{
    std::uint64_t random = 0;
    if (getentropy(&random, sizeof random) != 0)
        random ^= static_cast<std::uint64_t>(getpid()) << 32 ^ reinterpret_cast<std::uintptr_t>(&random);
    std::array<char, 24> suffix{};
    // The mask leaves 48 bits, exactly twelve digits; the suffix is 17 characters and fits the
    // array with its terminator.
    std::snprintf(suffix.data(), suffix.size(), "-%012llx.tmp",
                  static_cast<unsigned long long>(random & 0xFFFFFFFFFFFFULL));
    std::string temporary = ".";
    temporary.append(name.substr(0, KEPT_NAME_BYTES)).append(suffix.data());
    return temporary;
}

std::optional<std::string_view> temporary_target(std::string_view temporary)
{
    const std::size_t suffix_bytes = 1 + RANDOM_DIGITS + SUFFIX_END.size();
    if (temporary.size() < 1 + 1 + suffix_bytes || temporary.front() != '.' || !temporary.ends_with(SUFFIX_END))
        return std::nullopt;
    const std::string_view suffix = temporary.substr(temporary.size() - suffix_bytes, 1 + RANDOM_DIGITS);
    if (suffix.front() != '-') return std::nullopt;
    for (const char digit : suffix.substr(1))
        if (!(digit >= '0' && digit <= '9') && !(digit >= 'a' && digit <= 'f')) return std::nullopt;
    // For ".a.png-0123456789ab.tmp", 23 bytes less the dot and the 17-byte suffix leaves the 5 of
    // "a.png".
    const std::string_view target = temporary.substr(1, temporary.size() - 1 - suffix_bytes);
    if (target.size() > KEPT_NAME_BYTES) return std::nullopt;
    return target;
}

}  // namespace glymr
