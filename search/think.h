// Iterative deepening: the search's entry point, run by the main worker and
// by every helper of a parallel search.
#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"
#include "search/multi_pv.h"

struct Worker;
struct SearchContext;

// Points the worker at ctx, copies root into it and starts the clock, the
// budgets and the worker's per-search records: the set-up every root search
// shares.
void begin_search(SearchContext& ctx, Worker& w, const Position& root, int64_t budget,
                  int64_t extra_budget);

// Searches root (copied into the worker, at ply 1) under ctx and returns
// the move to play with, in its score field, the root score for the side to
// move. budget and extra_budget are clock units (the extra is granted at
// most once, when the clock runs out on an unsettled pass; under the
// context's scaled_time the search may use both from the start, and stops
// deepening at the budget scaled as soft_limit says); iterations run
// while iteration <= depth_limit; target, when not null, holds the expected
// moves of a test position. With no legal move the answer is the empty move
// (to = 0x88). The context's listener hears the search's progress.
Move think(SearchContext& ctx, Worker& w, const Position& root, int64_t budget,
           int64_t extra_budget, int depth_limit, const char* target);

// Moves the running search's clock limit to its hard limit: the extra
// budget joins the regular one at once (the scaled time's rule).
void run_to_hard_limit(SearchContext& ctx);

// Searches root for its count best lines (clamped to the legal moves) with
// the same budget, iteration limit, limits and stops as think, and returns
// the lines of the deepest finished iteration, best first; line 1 of an
// iteration the clock cut short replaces the older one when it was found.
// No legal move gives no line. stop_when_lost: end the search as soon as an
// iteration proves that the side to move is mated, since no line then helps.
std::vector<RootLine> think_lines(SearchContext& ctx, Worker& w, const Position& root,
                                  int64_t budget, int depth_limit, int count, bool stop_when_lost);

// The iterative deepening of one thread's search of its worker's root, once
// the root is set up, for one line or, with several (main worker only), for
// the lines it asks; answer holds the fallback move and gets the best move
// found.
// The main worker (thread 0) reports, keeps the time and decides; a helper
// only fills the table, leaving out its share of the iterations, until the
// main worker's pool ends the search. last_done gets the last iteration the
// main worker completed. False when the root has no legal move (answer is
// then the empty move scored as mate or stalemate).
bool deepen(Worker& w, int depth_limit, const char* target, LinesSearch* several, Move& answer,
            int& last_done);

// Helper index (from 1) leaves out iteration k when ((k + phase) / span) is
// odd: helpers 1 and 2 take turns by one iteration, the next four by two
// with four phases, the next six by three, and so on; the first iteration
// (the root list's order) is searched by all.
bool skips_iteration(int index, int k);
