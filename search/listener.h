// What a search tells whoever started it as it runs: the root move it is
// on, a pass that left its window, a finished iteration with its line, the
// lines of a search for several, and its end. The search itself prints
// nothing; a front end's listener writes the protocol's report. Only the
// main worker speaks, on the search's thread, with the worker at its root.
#pragma once

#include <cstdint>
#include <vector>

#include "board/types.h"

struct Worker;
struct LinesReport;

// A finished iteration, or one the clock or a stop cut short.
struct IterationReport {
    int depth = 0;           // the depth shown: the last completed for a cut iteration
    int iteration = 0;       // the iteration's own depth, cut or not
    int score = 0;           // for the side to move at the root
    int bound = 0;           // the table's bound of the score (Exact, or LowerBound for a cut
                             // iteration's new best move)
    int64_t elapsed = 0;     // clock units since the search began, after the pass's last move
    std::vector<Move> line;  // the principal variation from the root move on
};

class SearchListener {
   public:
    virtual ~SearchListener() = default;
    // The main worker starts on root move number (from 1) of count at depth.
    virtual void on_current_move(const Worker&, int /*depth*/, int /*number*/, int /*count*/,
                                 const Move&) {}
    // A pass ended at or below its window's lower end; move is the best move
    // of the search so far (the empty move before there is one).
    virtual void on_fail_low(const Worker&, int /*depth*/, int /*score*/, int64_t /*elapsed*/,
                             const Move&) {}
    // A pass ended at or above its window's upper end on move.
    virtual void on_fail_high(const Worker&, int /*depth*/, int /*score*/, int64_t /*elapsed*/,
                              const Move&) {}
    virtual void on_iteration(const Worker&, const IterationReport&) {}
    // A finished iteration of a search for several lines.
    virtual void on_lines(const LinesReport&) {}
    // The search has ended and answers move; last_done is the last iteration
    // completed (0-based), elapsed the clock units it took.
    virtual void on_finished(const Worker&, const Move& /*answer*/, int64_t /*elapsed*/,
                             int /*last_done*/) {}
};
