// Quiescence search: captures and promotions (every move when in check)
// below the full-width search, with stand-pat, delta test and table.
#pragma once

#include "board/position.h"

struct Worker;

// False only when the move certainly leaves the opponent's king unattacked:
// the piece cannot reach that king from its new square, and its old square
// lies on no line through the king, so moving it uncovers nothing.
bool may_give_check(const Position& position, const Move& m);

// Fail-soft score of the worker's position at its ply; 0 without meaning
// when stop_search is set on return.
int quiesce(Worker& w, int alpha, int beta);
