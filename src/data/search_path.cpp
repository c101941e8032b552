/*
 * Names the search paths and asks the processor which it can run; off x86 only the plain one is.
 */
#include "data/search_path.h"

namespace glymr {

std::string_view path_name(SearchPath path) { return path == SearchPath::avx2 ? "avx2" : "plain"; }

bool processor_runs(SearchPath path)
{
    if (path == SearchPath::plain) return true;
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

SearchPath fastest_search_path()
{
    // Worked out on the first call and kept for later ones.
    static const SearchPath fastest = processor_runs(SearchPath::avx2) ? SearchPath::avx2 : SearchPath::plain;
    return fastest;
}

}  // namespace glymr
