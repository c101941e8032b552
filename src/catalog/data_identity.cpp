/*
 * Compares data files by size and checksum, and turns the checksum into text and back.
 */
#include "catalog/data_identity.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace glymr {

bool same_contents(const DataIdentity& a, const DataIdentity& b)
{
    return a.bytes == b.bytes && a.crc32 == b.crc32;
}

std::string crc32_text(std::uint32_t crc32)
{
    // Eight digits and the terminating zero that snprintf writes.
    std::array<char, 9> text{};
    std::snprintf(text.data(), text.size(), "%08x", static_cast<unsigned>(crc32));
    return text.data();
}

std::optional<std::uint32_t> crc32_from_text(std::string_view text)
{
    std::uint32_t value = 0;
    if (text.size() != 8) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars stops at the first character that is no hex digit, so "12ab 678" parses without
    // an error and is refused only by the end check.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string identity_phrase(const DataIdentity& identity)
{
    return identity.name + " (" + std::to_string(identity.bytes) + " bytes, CRC-32 " + crc32_text(identity.crc32) + ")";
}

}  // namespace glymr
