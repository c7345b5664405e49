// Check, repetition and score-swing tests.
#pragma once

#include "board/position.h"

int in_check(const Position& p);
int is_repetition(const Position& p);
int32_t score_swing(const Position& p, int32_t score);
