// A search for several best lines at once: one iterative deepening in which
// every iteration finds the best root move, then the best of the others, and
// so on. Analysis shows the lines side by side; a weakened player chooses
// among them. The search prints nothing: each finished iteration is handed
// to the caller, which reports it in its protocol's form.
#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"

struct Worker;
struct SearchContext;

// One line: its first move, its score for the side to move at the root and
// its principal variation (the first move included).
struct RootLine {
    Move move;
    int score = 0;
    std::vector<Move> pv;
};

// What a finished iteration hands to the caller.
struct LinesReport {
    int depth = 0;                                 // the printed depth (iteration + 1)
    int seldepth = 0;                              // deepest ply reached, counted from the root
    int64_t nodes = 0;                             // nodes and quiescence nodes of every thread
    int64_t elapsed = 0;                           // clock units since the search began
    const std::vector<RootLine>* lines = nullptr;  // best first
};

// Searches root for its count best lines (clamped to the legal moves) with
// the same budget, iteration limit, limits and stops as think, and returns
// the lines of the deepest finished iteration, best first; line 1 of an
// iteration the clock cut short replaces the older one when it was found.
// No legal move gives no line. stop_when_lost: end the search as soon as an
// iteration proves that the side to move is mated, since no line then helps.
std::vector<RootLine> think_lines(SearchContext& ctx, Worker& w, const Position& root,
                                  int64_t budget, int depth_limit, int count, bool stop_when_lost);
