// Attack sets: which pieces of either colour attack each square. Laid and
// lifted per piece; moves re-lay only the pieces whose attacks they change.
#pragma once

#include "board/position.h"

void add_attacks(Position& p, Square s, Colour c, PieceType t, AttackSet bit);
void remove_attacks(Position& p, Square s, Colour c, PieceType t, AttackSet bit);
void add_attacks_of_set(Position& p, AttackSet set);
void remove_attacks_of_set(Position& p, AttackSet set);
void rebuild_attacks(Position& p);

// Fills out[128] with the attack sets of the board from scratch, leaving p alone.
void compute_attacks(const Position& p, AttackSet out[128]);
