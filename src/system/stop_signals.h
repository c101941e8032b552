#pragma once
// Ctrl+C and SIGTERM during an export: the run stops between two pictures
// (so no file is left cut off), writes the manifests of the pictures it
// finished and ends with 128 + the signal's number, as shells expect.
#include <csignal>

namespace glymr {

// Handles SIGINT and SIGTERM from now on (unless the one who started the
// program made it ignore them). Gives the flag the handler sets: the number
// of the signal received, 0 while none came.
const volatile std::sig_atomic_t& catch_stop_signals();

}  // namespace glymr
