// What one search is handed by whoever starts it: its limits, its clock and
// budgets, the stop flags and the listener it reports to. The search reads
// no input and prints nothing: a front end that wants it to end sets
// stop_requested, and it hears of the search through the listener.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "board/position.h"

class SearchListener;
class ThreadPool;
struct TransTable;

// Limits a UCI interface may set beside the clock and the depth; zero or
// empty means none. Set before a search and left alone while it runs.
struct SearchLimits {
    int64_t nodes = 0;             // stop once this many nodes, quiescence included, are searched
    int32_t mate = 0;              // stop once a mate in this many moves is found
    std::vector<Move> root_moves;  // search only these moves of the root (legal ones)
};

// Monotonic wall time in microseconds since start-up.
int64_t read_clock();

// The mask of poll_due for a node limit (0: none).
int64_t poll_mask_for(int64_t node_limit);

struct SearchContext {
    std::atomic<int32_t> stop_search = 0;  // 1 once the search must stop (every thread reads it)
    // Set from outside the search (another thread): the search stops at its
    // next clock test. The search never clears it; whoever starts a search does.
    std::atomic<bool> stop_requested = false;
    // Absolute clock value at which the search stops; a front end may move
    // it while the search runs (a ponder hit).
    std::atomic<int64_t> time_limit = 0;
    std::atomic<int64_t> search_start = 0;  // clock when the search began
    // Set once the search's clock and budgets are in place: a front end that
    // moves them (a ponder hit) must wait for it, or the search overwrites
    // the move. Whoever starts a search clears it.
    std::atomic<bool> search_clock_set = false;
    // The budgets of the running search: the regular one counted from
    // search_start, the extra one granted at most once. A search on the
    // opponent's time gets them when the opponent plays the expected move.
    std::atomic<int64_t> search_budget = 0;
    std::atomic<int64_t> search_extra_budget = 0;
    SearchLimits search_limits;
    // Every search routine tests the clock when its node count, masked with
    // this, gives the mask: every 8192 nodes, or more often under a small
    // node limit so that the search stops close to it. The search sets it.
    int64_t poll_mask = 0x1FFF;
    // Whether a stand-pat may take the material balance for the evaluation
    // when it lies far outside the window. The playing levels search without:
    // their node budgets and choices were set on the full evaluation.
    bool lazy_stand_pat = true;
    // Whether the node search prunes and reduces selectively (static
    // evaluation in the node, futility, late moves, the adaptive null move,
    // exchange tests, the richer history). Off, with the lazy stand-pat off,
    // the search is the engine's first one, node for node; the playing levels
    // search so.
    bool selective = true;
    // Whether a search on the clock scales its budget by how settled its
    // best move is (see soft_limit.h) and may run to the hard limit inside
    // an iteration; off, it stops at the regular budget and takes the extra
    // one only for an unsettled iteration.
    bool scaled_time = true;
    // The user's "Classic Search" setting: all of the above off for every
    // search until it is cleared.
    bool classic = false;
    void set_classic(bool on) {
        classic = on;
        lazy_stand_pat = !on;
        selective = !on;
        scaled_time = !on;
    }
    // When set, now() returns its value instead of the wall clock, so that
    // tests can make the time run out at a chosen moment.
    int64_t (*clock_source)() = nullptr;
    // Told of the search's progress; none: a silent search.
    SearchListener* listener = nullptr;
    // The helper threads that search beside the main worker; none: one thread.
    ThreadPool* threads = nullptr;
    // The transposition table every thread of the search shares.
    TransTable* table = nullptr;

    int64_t now() const { return clock_source != nullptr ? clock_source() : read_clock(); }
    bool poll_due(int64_t count) const { return (count & poll_mask) == poll_mask; }
    // The clock test every search routine makes when poll_due: sets
    // stop_search when the limit has passed, when stop_requested is set, or
    // when searched, the main worker's nodes and quiescence nodes so far, and
    // the helpers' reach the node limit, and reports whether it did.
    bool time_is_up(int64_t searched);
    // Nodes and quiescence nodes of the helpers of the running search.
    int64_t helper_node_total() const;
};
