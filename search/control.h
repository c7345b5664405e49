// Search control shared by every search: the stop flag, the clock and its
// limit, the input poll and the report switches.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"
#include "search/hash_table.h"

extern std::atomic<int32_t> stop_search;  // 1 once the search must stop (every thread reads it)
extern int64_t time_limit;    // absolute clock value at which the search stops
extern int64_t search_start;  // clock when think began
// The budgets of the running search: the regular one counted from
// search_start, the extra one granted at most once. A search on the
// opponent's time gets them when the opponent plays the expected move.
extern int64_t search_budget;
extern int64_t search_extra_budget;

// When false the node search never polls standard input; benchmarks and
// tests turn it off so that fixed-depth searches are reproducible.
extern bool poll_input;
// When true think prints nothing on standard output (benchmarks).
extern bool quiet_search;

// What the console asked to see: nothing extra, or the board drawn every
// turn together with the search's extra report (a line per root move and the
// statistics).
enum SayMode : int32_t { SayQuiet = 0, SayBoardAndReport = 2 };
extern SayMode say_mode;
// True once a graphical interface has said "xboard": the report then writes
// mate scores in its form.
extern bool xboard_mate_scores;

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

// Starts loading the table slot of the position, which the child search
// probes a little later.
inline void prefetch_entry(const Position& p) {
    __builtin_prefetch(&tt_slot(p.hash_key));
}
