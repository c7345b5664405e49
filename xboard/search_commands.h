// The console and protocol commands that run a search: "search" and
// "hint" (analysis mode has its own module).
#pragma once

#include "board/types.h"
#include "xboard/session.h"

class Engine;

// "search N": one node search of depth N from the current position with a
// 10 ms limit; prints its value and the deepest ply reached.
void command_search(Engine& engine, int depth);
// "hint": the reply the engine's last search expected, else a short search
// (half a second, the loop's depth limit); prints "Hint: " and the move's
// coordinates; nothing is played and the clocks are left alone. Prints
// nothing when the side to move has no legal move. Returns the move.
Move command_hint(Engine& engine, CommandSession& session);
