/*
 * Workers claim job numbers from a shared counter and mark each as done or skipped, while the
 * calling thread walks the same numbers upwards and waits for each mark. One mutex guards both the
 * counter and the marks.
 */
#include "export/ordered_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace glymr {

void run_ordered_jobs(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work,
                      const std::function<void(std::size_t)>& tell, const std::function<bool()>& stop_now)
{
    enum class State { waiting, done, skipped };
    std::vector<State> states(count, State::waiting);
    std::mutex lock;
    std::condition_variable changed;
    std::size_t next = 0;

    const auto worker = [&] {
        for (;;) {
            std::size_t job = 0;
            {
                std::lock_guard<std::mutex> held(lock);
                if (next == count) return;
                job = next++;
            }
            // A skipped job is still claimed and marked, or the loop at the end would wait for it
            // forever.
            const bool skipped = stop_now();
            if (!skipped) work(job);
            {
                std::lock_guard<std::mutex> held(lock);
                states[job] = skipped ? State::skipped : State::done;
            }
            changed.notify_all();
        }
    };
    // Declared after the state the workers use, so it is destroyed first and joins them while that
    // state still exists.
    std::vector<std::jthread> pool;
    // 8 threads for 3 jobs give 3 workers; 0 threads give 1.
    const std::size_t wanted = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
    try {
        for (std::size_t i = 0; i < wanted; ++i) pool.emplace_back(worker);
    } catch (const std::system_error&) {
        // No room for another thread's stack (a memory limit): the threads
        // there are do the work, or this one alone, before telling it.
        if (pool.empty()) worker();
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return states[i] != State::waiting; });
        const bool told = states[i] == State::done;
        // Unlocked first, so that a slow `tell` holds up no worker.
        held.unlock();
        if (told) tell(i);
    }
}

}  // namespace glymr
