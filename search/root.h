// The root of the search: the root list prepared once per search, one pass
// over it per iteration, and the one-ply reply search of the first
// iteration.
#pragma once

#include <cstdint>

#include "board/types.h"

// What one pass over the root list hands to the driver.
struct RootPass {
    int best = -Infinity;        // highest score of any root move this pass
    Move iteration_best;         // the move that gave best
    Move* best_entry = nullptr;  // where it stands in the root list
    int legal = 0;               // root moves make_move accepted before the pass ended
    int count_above = 0;         // first pass only: moves scoring above root_alpha
    int64_t elapsed = 0;         // clock units since the search began, after the last move
    bool failed_high = false;    // the pass ended on a move reaching root_beta
    bool best_first = false;     // best is the score of the first move searched
    int64_t root_nodes = 0;      // nodes, quiescence included, under the root moves searched
    int64_t best_nodes = 0;      // of them, under iteration_best
};

struct Worker;

// Probes the table for the root, sets the first window, generates, filters
// (when in check) and sorts the root list. Returns the fallback answer: the
// table's move, else the first legal move of the list, else the empty move.
Move root_setup(Worker& w);

// One pass over the root list at the worker's iteration and root window,
// from its first-th move on: the moves before it are left out (the lines
// already found in a search for several best lines).
RootPass search_root(Worker& w, int first = 0);

// Score of the position after a root move for the side to move there: its
// tactical replies, each answered by quiescence.
int search_first_ply(Worker& w);
