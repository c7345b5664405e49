// The chances of a win, a draw and a loss that a score stands for, by the
// material left: a model fitted to the engine's own games (zar_tune wdl).
#pragma once

#include "board/position.h"

struct WdlChances {
    int win = 0, draw = 0, loss = 0;  // thousandths, summing to 1000
};

// The material on the board, both sides, in pawns (a queen is 9.75).
double material_in_pawns(const Position& p);

// The chances for the side whose score it is; mate scores are certain.
WdlChances wdl_chances(int score, double material);
