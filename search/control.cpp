#include "search/control.h"

#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int32_t stop_search = 0;
int64_t time_limit = 0;
int64_t search_start = 0;
bool poll_input = true;
bool quiet_search = false;
SayMode say_mode = SayQuiet;
int64_t (*clock_source)() = nullptr;

namespace {
// Taken while the program starts, before any command is read.
const std::chrono::steady_clock::time_point start_up = std::chrono::steady_clock::now();
}  // namespace

int64_t read_clock() {
    if (clock_source != nullptr) return clock_source();
    // Wall time, as a GUI's clock runs: CPU time falls behind it whenever
    // another process shares the core, and the engine would overrun.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now() - start_up)
        .count();
}

bool input_pending() {
    // A line already taken into the stdio buffer by the command loop is
    // waiting too, although the descriptor no longer shows it.
#if defined(__GLIBC__)
    if (stdin->_IO_read_ptr < stdin->_IO_read_end) return true;
#endif
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    timeval zero{0, 0};
    if (select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &zero) <= 0) return false;
    if (!FD_ISSET(STDIN_FILENO, &readable)) return false;
    // A closed input (or /dev/null) is readable too, but holds no line: it
    // must not stop every search after 8192 nodes.
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool time_is_up(bool check_input) {
    if (read_clock() >= time_limit || (check_input && poll_input && input_pending())) {
        stop_search = 1;
        return true;
    }
    return false;
}

