// Generation of all pseudo-legal moves and of captures for the side to move.
#pragma once

#include "board/types.h"

// Builds the current ply's list, in generation order.
void generate_moves();
// Builds the current ply's list of captures (and queen promotions), in generation order.
void generate_captures();
// True when the piece on move.from generates a move with the same to and kind;
// leaves that piece's moves as the current ply's list.
bool is_pseudo_legal(const Move& move);
