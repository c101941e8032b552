#pragma once
// The ways the tag searches compare bytes side by side. Each gives the same
// matches; which one runs is the processor's choice, asked once.
#include <array>
#include <string_view>

namespace glymr {

// `plain`: 16 bytes at once in the registers every processor of the build's
// kind has (SSE2 on x86-64, plain words elsewhere). `avx2`: 32 bytes at
// once, and the ten tags looked up together, where the processor has AVX2.
enum class SearchPath { plain, avx2 };

inline constexpr std::array<SearchPath, 2> SEARCH_PATHS{SearchPath::plain, SearchPath::avx2};

std::string_view path_name(SearchPath path);
bool processor_runs(SearchPath path);

// The widest path this processor runs.
SearchPath fastest_search_path();

}  // namespace glymr
