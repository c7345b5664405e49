// Pawn structure: the per-file pawn tables, the pawn skeleton score cached in
// the pawn table, and the passed-pawn terms that depend on the other pieces.
#pragma once

#include <cstdint>

// Credit of a passed pawn by its relative rank (1 = second rank, 6 = seventh).
inline constexpr int PassedValue[8] = {0, 8, 16, 32, 60, 120, 160, 0};

#include "board/position.h"
#include "eval/eval_work.h"

// The pawn table's key of the position: its pawn structure and side to move.
inline uint32_t pawn_key_of(const Position& p) {
    return p.side_to_move == Black ? ~p.pawn_hash : p.pawn_hash;
}

// Fills the per-file tables from the position's pawn rows, unless they hold
// them already.
void fill_pawn_files(EvalWork& w);
// Fills penalty, bonus (the static passed credit) and passed_files of both
// colours, from the pawn table or by computing and storing them. Expects the
// work area prepared by the driver (which fills the per-file tables).
void evaluate_pawns(EvalWork& w);
// Adds the king race, king, rook and blockade terms of every passed pawn to
// bonus, then scales each side's bonus down by the opponent's phase.
void evaluate_passers(EvalWork& w);
