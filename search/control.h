// Search control shared by every search routine: the stop flag and time
// limit, the window of the current root pass, the iteration counter, the
// statistics counters, the input poll and the triangular principal-variation
// table.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/types.h"
#include "search/hash_table.h"

// Nodes at this ply or deeper are not searched: every per-ply table has 64
// entries, and the deepest searched node (ply 61) still writes the killers
// and principal-variation length of ply 62.
constexpr int MaxPly = 62;

extern int32_t stop_search;   // 1 once the search must stop
extern int64_t time_limit;    // absolute clock value at which the search stops
extern int32_t root_alpha;    // window of the current root pass
extern int32_t root_beta;
extern int32_t root_score;    // root score last established
extern int32_t iteration;     // 0-based; the printed depth is iteration + 1
extern int64_t search_start;  // clock when think began
// The budgets of the running search: the regular one counted from
// search_start, the extra one granted at most once. A search on the
// opponent's time gets them when the opponent plays the expected move.
extern int64_t search_budget;
extern int64_t search_extra_budget;
extern int64_t last_elapsed;  // most recent elapsed reading of this search (after a root move)

// When false the node search never polls standard input; benchmarks and
// tests turn it off so that fixed-depth searches are reproducible.
extern bool poll_input;
// When true think prints nothing on standard output (benchmarks).
extern bool quiet_search;

// Counters of one search, reset by think. The two fail-high counters start
// at 1 so that the report's percentages never divide by zero.
struct SearchStats {
    int64_t nodes = 1;
    int64_t qnodes = 0;
    int32_t max_ply = 0;
    int64_t fail_high = 1;
    int64_t fail_high_first = 1;
    int64_t ext_check = 0;
    int64_t ext_pawn7 = 0;
    int64_t ext_mate = 0;
    int64_t ext_one_reply = 0;
    int64_t ext_recapture = 0;
    int64_t ext_delay = 0;  // nothing counts these four; they report 0
    int64_t ext_good = 0;
    int64_t red_null = 0;
    int64_t red_futile = 0;
    int64_t red_zg = 0;
    float branch_factor = 0;
};

extern SearchStats search_stats;

void reset_search_stats();

// Monotonic wall time in microseconds since start-up.
int64_t read_clock();
// When set, read_clock returns its value instead of the wall clock, so
// that tests can make the time run out at a chosen moment.
extern int64_t (*clock_source)();
// True when a line is waiting on standard input; nothing is read.
bool input_pending();
// While set, a line waiting during a search is offered to it first. True:
// the line was dealt with (read and answered) and the search goes on;
// false: the search stops and the line (read or not) waits for the command
// loop.
extern bool (*input_hook)();
// The clock test every search routine makes every 8192 nodes: sets
// stop_search when the limit has passed (or, with check_input or an input
// hook, when a line is waiting that the hook does not deal with, or with a
// hook when the input has ended) and reports whether it did.
bool time_is_up(bool check_input);

// Row p holds the principal variation below the node at ply p in columns
// p .. pv_length[p] - 1.
extern Move pv[64][64];
extern int32_t pv_length[64];

// Every slot the empty move and every row empty.
void clear_pv();
// Row ply = m followed by the chain of exact table moves after it.
void pv_from_table(const Move& m);
// Starts loading the table slot of the current position, which the child
// search probes a little later.
inline void prefetch_entry() {
    __builtin_prefetch(&trans_table.entries[static_cast<uint32_t>(hash_key) & trans_table.mask]);
}

// Copies row ply + 1 behind move m into row ply.
inline void pv_update(int p, const Move& m) {
    pv[p][p] = m;
    const int end = pv_length[p + 1] > p ? pv_length[p + 1] : p + 1;
    for (int j = p + 1; j < end; ++j) pv[p][j] = pv[p + 1][j];
    pv_length[p] = end;
}
