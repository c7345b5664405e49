// Check, repetition and score-swing tests.
#pragma once

#include "board/position.h"

// 1 when the king of the side to move is attacked, else 0.
int in_check(const Position& p);
// 1 when the current key equals the key of an earlier position with the same
// side to move since the last irreversible move, else 0.
int is_repetition(const Position& p);
// Sum of the absolute changes over the side to move's last nine stored move
// scores, starting from score; below 11 means the evaluation has been flat.
int32_t score_swing(const Position& p, int32_t score);
