#include "system/stop_signals.h"

#include <initializer_list>

namespace glymr {

namespace {

// The one piece of state shared with the handler: storing into a flag of
// this type is all a handler can safely do, and the run reads it between
// two steps (two pictures, two pieces of a file).
volatile std::sig_atomic_t stop_signal = 0;

void on_stop_signal(int signal)
{
    stop_signal = signal;
}

}  // namespace

const volatile std::sig_atomic_t& catch_stop_signals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    return stop_signal;
}

}  // namespace glymr
