#pragma once
// Ctrl+C and SIGTERM during a run of a program that writes files (the
// exporter, the importer, the sample writer): the run stops at its next
// point where no file is left cut off, says what it finished and ends with
// 128 + the signal's number, as shells expect. Past a file size limit
// (ulimit -f) a write fails with EFBIG and is reported for its file,
// instead of SIGXFSZ ending the program with its work half done.
#include <csignal>

namespace glymr {

// Handles SIGINT and SIGTERM from now on (unless the one who started the
// program made it ignore them), and ignores SIGXFSZ. Gives the flag the
// handler sets: the number of the signal received, 0 while none came.
const volatile std::sig_atomic_t& catch_stop_signals();

// Whether a stop signal came; no flag (a run inside another program) never has one.
inline bool stop_came(const volatile std::sig_atomic_t* stop)
{
    return stop != nullptr && *stop != 0;
}

}  // namespace glymr
