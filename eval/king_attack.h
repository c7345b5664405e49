// King-attack lines: a short walk from a queen, rook or bishop in the rough
// direction of the enemy king that scores when it reaches the king's zone
// (king-step distance below 3), weakened or stopped by what stands in the way.
#pragma once

#include "board/types.h"
#include "eval/eval_work.h"

// Closeness weight by king-step distance 0..7.
inline constexpr int TropismValue[8] = {0, 12, 12, 6, 2, 0, 0, 0};

// Weight each line adds to king_attack of the piece's colour x (0 when the line
// is blocked or never reaches the zone). The piece stands on sq; the enemy
// king is read from the position, the piece sets from the evaluation work area.
int queen_line(EvalWork& w, Colour x, Square sq);
int rook_line(EvalWork& w, Colour x, Square sq);
int bishop_line(EvalWork& w, Colour x, Square sq);
