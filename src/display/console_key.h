#pragma once
// The one key read before graphics mode: the answer to "Press any key...",
// taken from the terminal the program was started from.
#include <cstdint>
#include <functional>

namespace glymr {

// Waits for one key on the console and gives its code.
using ConsoleKeyReader = std::function<std::uint8_t()>;

// One keystroke from `fd`. On a terminal it is read without echo and without
// waiting for Enter; a key that sends several bytes (an arrow key, a
// non-ASCII character) counts once and leaves none of them behind, and the
// terminal's settings are always put back. A stop signal (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) that arrives during the wait takes effect only once the
// terminal is back as it was. When `fd` is not a terminal, one byte is read;
// end of input counts as the key and gives 0.
std::uint8_t read_console_key(int fd);

// read_console_key on standard input.
std::uint8_t read_console_key_from_stdin();

}  // namespace glymr
