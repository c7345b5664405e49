// The console and protocol commands that run a search: "search", "hint"
// and "analyze".
#pragma once

#include "board/types.h"

// "search N": one node search of depth N from the current position with a
// 10 ms limit; prints its value and the deepest ply reached.
void command_search(int depth);
// "hint": searches with the loop's budget and depth limit and prints
// "Hint: " and the move's coordinates; nothing is played. Prints nothing
// when the side to move has no legal move. Returns the move searched.
Move command_hint();
// "analyze": the same search with only the search's own report.
Move command_analyze();
