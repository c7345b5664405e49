// History heuristic and killer moves: cut-off credit per side and from/to
// pair, read through a per-side shift by the ordering score and scaled down
// at every search; two killer slots per ply in the move stack.
#pragma once

#include <cstdint>

#include "board/types.h"

struct MoveStack;

// Cut-off credit by side, from-square and to-square; shift[side] is how far
// the ordering score shifts that side's credit down (it grows as the credit
// does, and history_age folds it back into the entries).
struct History {
    uint32_t table[2][128][128] = {};
    int32_t shift[2] = {0, 0};
};

// An entry whose value read through the shift passes this raises the shift.
constexpr uint32_t HistoryShiftThreshold = 128;

// A cut-off move whose ordering score is below this (not the hash move, not
// a killer) earns history credit in the node and quiescence searches.
constexpr int HistoryCreditLimit = 128;

// Zeroes every entry of both sides and both shifts.
void history_clear(History& h);
// Scales every entry down by its side's shift, then resets both shifts.
void history_age(History& h);
// Credits a cut-off by m of side at ply with d * d and makes m the first
// killer of that ply.
void history_update(History& h, MoveStack& s, int side, int ply, const Move& m, int d);
// Empties both killer slots of ply p (their to-squares become 0x88).
void clear_killers(MoveStack& s, int p);
