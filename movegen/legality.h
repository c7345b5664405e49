// Legality filter, perft and the move listing.
#pragma once

#include <cstdint>

#include "board/types.h"

// Pre-test while in check: false when the move cannot possibly end the check
// (its destination neither blocks a line to the king nor captures a checker).
bool may_resolve_check(const Move& move);
// Drops the illegal moves of the current ply's list (only while in check);
// returns the number left. Kept moves stay in place, removals reorder the list.
int filter_legal();
// Number of leaf positions depth plies below the current position; a negative
// depth counts as 0, and the depth is cut so that no ply reaches PlyTableSize.
uint64_t perft(int depth);
// Prints the current position's moves with their scores, best first.
void list_moves();
