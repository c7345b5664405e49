// History heuristic and killer moves: cut-off credit per side and from/to
// pair, read through a per-side shift by the ordering score and scaled down
// at every search; two killer slots per ply in the move stack.
#pragma once

#include <cstdint>

#include "board/types.h"

extern uint32_t history[2][128][128];
extern int32_t history_shift[2];

// An entry whose value read through the shift passes this raises the shift.
constexpr uint32_t HistoryShiftThreshold = 128;

// A cut-off move whose ordering score is below this (not the hash move, not
// a killer) earns history credit in the node and quiescence searches.
constexpr int HistoryCreditLimit = 128;

// Zeroes every entry of both sides and both shifts.
void history_clear();
// Scales every entry down by its side's shift, then resets both shifts.
void history_age();
// Credits a cut-off by m of the side to move at the current ply with d * d
// and makes m the first killer of the ply.
void history_update(const Move& m, int d);
// Empties both killer slots of ply p (their to-squares become 0x88).
void clear_killers(int p);
