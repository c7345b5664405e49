// The helper threads of a parallel search. Every helper searches the root
// of the main worker's search with its own iterative deepening and its own
// worker and pawn table, sharing only the transposition table, so that the
// main worker finds more of its tree already searched. The helpers leave out
// some iterations, each its own set, so that they do not all search the same
// tree. The main worker alone decides the move, reports, keeps the time and
// reads the input; the helpers stop when it does.
#pragma once

#include <cstdint>

struct Worker;

// The largest thread count: the cores this machine reports, and at least 64.
int max_search_threads();
// Sets the number of searching threads, the main one included, clamped to
// 1 .. max_search_threads(): starts or ends helper threads. Between
// searches only. Returns the count now in force.
int set_search_threads(int count);
int search_threads();

// For think, once the main worker's root is set up (its position is the
// root): the helpers start searching it, whatever the main worker's depth
// limit, until stop_helpers. Nothing happens with one thread.
void start_helpers(const Worker& main);
// Ends the helpers' search and waits until every helper has stopped;
// stop_search is left as it was.
void stop_helpers();
// Nodes and quiescence nodes of the helpers since their search started.
struct NodeCounts {
    int64_t nodes = 0;
    int64_t qnodes = 0;
};
NodeCounts helper_nodes();
