// A search for several best lines at once: every iteration of the one
// iterative deepening finds the best root move, then the best of the others,
// and so on. Analysis shows the lines side by side; a weakened player chooses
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

// A search for several lines as the iterative deepening carries it: what is
// asked and, between iterations, the lines of the deepest finished one.
struct LinesSearch {
    int count = 0;                // lines wanted, at most the legal moves
    int legal = 0;                // legal root moves
    bool stop_when_lost = false;  // end as soon as the side to move is proven mated
    std::vector<RootLine> lines;  // best first
};

// The legal moves of the worker's root list.
int legal_root_moves(Worker& w);

// One iteration of a search for several lines: the best root move, then the
// best of the others, and so on, each in a window about its last score.
// True when every line was found; the lines then stand best first, in
// lines and at the head of the root list. False when the clock or a stop
// ended the iteration: the lines it finished then lead the older ones.
bool search_lines(Worker& w, LinesSearch& search);
