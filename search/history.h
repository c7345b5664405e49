// History heuristic: cut-off credit per side and from/to pair, read through
// a per-side shift by the ordering score and scaled down at every search.
#pragma once

#include <cstdint>

#include "board/types.h"

extern uint32_t history[2][128][128];
extern int32_t history_shift[2];

// Zeroes every entry of both sides and both shifts.
void history_clear();
// Scales every entry down by its side's shift, then resets both shifts.
void history_age();
