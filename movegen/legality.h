// Legality filter: the moves of a list that make_move accepts.
#pragma once

#include "board/position.h"
#include "movegen/move.h"

// Pre-test while in check: false when the move cannot possibly end the check
// (its destination neither blocks a line to the king nor captures a checker).
bool may_resolve_check(const Position& p, const Move& move);
// Drops the illegal moves of the list of the position's ply (only while in
// check); returns the number left. Kept moves stay in place, removals
// reorder the list.
int filter_legal(Position& p, MoveStack& s);
