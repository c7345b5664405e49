// Legality filter, perft and the move listing.
#pragma once

#include <cstdint>

#include "board/types.h"

// Pre-test while in check: could this move possibly resolve the check?
bool may_resolve_check(const Move& move);
// Drops the illegal moves of the current ply's list; returns the number left.
int filter_legal();
// Number of leaf positions depth plies below the current position.
uint64_t perft(int depth);
// Prints the current position's moves with their scores.
void list_moves();
