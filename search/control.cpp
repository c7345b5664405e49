#include "search/control.h"

#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "interface/fen.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "search/hash_table.h"

int32_t stop_search = 0;
int64_t time_limit = 0;
int32_t root_alpha = -Infinity;
int32_t root_beta = Infinity;
int32_t root_score = -Infinity;
int32_t iteration = 0;
int64_t search_start = 0;
int64_t last_elapsed = 0;
int64_t search_budget = 0;
int64_t search_extra_budget = 0;
bool (*input_hook)() = nullptr;
bool poll_input = true;
bool quiet_search = false;
int64_t (*clock_source)() = nullptr;

SearchStats search_stats;

Move pv[64][64];
int32_t pv_length[64];

void reset_search_stats() { search_stats = SearchStats{}; }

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

namespace {
// 1 when a line is waiting, -1 when the input has ended, else 0.
int input_state() {
    // A line already taken into the stdio buffer by the command loop is
    // waiting too, although the descriptor no longer shows it.
#if defined(__GLIBC__)
    if (stdin->_IO_read_ptr < stdin->_IO_read_end) return 1;
#endif
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    timeval zero{0, 0};
    if (select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &zero) <= 0) return 0;
    if (!FD_ISSET(STDIN_FILENO, &readable)) return 0;
    // A closed input (or /dev/null) is readable too, but holds no line.
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) return 0;
    return waiting > 0 ? 1 : -1;
}
}  // namespace

bool input_pending() { return input_state() > 0; }

bool time_is_up(bool check_input) {
    // A search that waits for the user looks at the input at every clock
    // test, so that a line is answered without delay.
    if ((check_input || input_hook != nullptr) && poll_input) {
        for (int state; (state = input_state()) != 0;) {
            // The end of input must not stop every search after 8192 nodes,
            // but it does end one that waits for the user.
            if (state < 0 && input_hook == nullptr) break;
            if (state < 0 || input_hook == nullptr || !input_hook()) {
                stop_search = 1;
                return true;
            }
        }
    }
    // After the input: a line dealt with may have set a new limit.
    if (read_clock() >= time_limit) {
        stop_search = 1;
        return true;
    }
    return false;
}

void clear_pv() {
    for (auto& row : pv)
        for (Move& m : row) m = Move{};
    for (int32_t& len : pv_length) len = 0;
}

void pv_from_table(const Move& m) {
    const int p = ply;
    pv_length[p] = p;
    if (p >= MaxPly || !on_board(m.from) || !on_board(m.to) || m.kind == NoMove) return;
    if (!is_pseudo_legal(m)) return;
    if (halfmove_clock > 3 && (halfmove_clock >= fifty_limit || is_repetition(position))) return;
    if (!make_move(position, m)) return;
    pv_length[p + 1] = p + 1;
    if (const TransEntry* entry = tt_probe(); entry && (entry->flags & 3) == Exact) {
        pv_from_table(make_move_value(entry->move_from, entry->move_to, entry->move_kind));
    }
    unmake_move(position);
    pv_update(p, m);
}
