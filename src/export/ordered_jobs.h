#pragma once
// Work on several threads whose results are told in the order they were
// asked for: each job's text is held until every earlier one has been
// told, so the lines of two jobs never mix and a run reads the same at any
// number of threads.
#include <cstddef>
#include <functional>

namespace glymr {

// Calls `work(i)` for every i below `count` on up to `threads` threads, and
// `tell(i)` on the calling thread for i = 0, 1, ... as soon as job i and all
// before it are done. Once `stop_now()` is true no further job is begun;
// those not begun are neither worked nor told.
void run_ordered_jobs(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work,
                      const std::function<void(std::size_t)>& tell, const std::function<bool()>& stop_now);

}  // namespace glymr
