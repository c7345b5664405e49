// Per-ply move lists in one shared array, with the hash move and two killers
// of every ply; every move gets its ordering score when it is appended.
#pragma once

#include "board/types.h"

constexpr int MoveArraySize = 3072;

struct MoveStack {
    Move hash_move[64];
    Move killer1[64];
    Move killer2[64];
    Move moves[MoveArraySize];
    Move* list_end[128];  // end of each ply's list; list_end[0] is the base
};

extern MoveStack move_stack;

// Appends a move to the current ply's list with its ordering score.
void add_move(int from, int to, int kind, int bonus);
// Stable insertion sort of the current ply's list, highest score first.
void sort_moves();

inline Move* list_begin(int p) { return move_stack.list_end[p - 1]; }
inline Move* list_end_of(int p) { return move_stack.list_end[p]; }
