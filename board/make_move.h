// Making and unmaking moves, with the incremental attack-set update.
#pragma once

#include "board/position.h"

// 1 when the move was made, 0 when it was refused (it would leave the
// mover's king attacked); a refusal changes nothing at all.
int make_move(Position& p, const Move& move);
void unmake_move(Position& p);
