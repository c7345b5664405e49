#include "eval/eval_work.h"

EvalWork::EvalWork(PawnTable* table) : pawns(table) {
    piece_count[White][King] = 1;
    piece_count[Black][King] = 1;
    piece_set[White][King] = piece_bit(White, 0);
    piece_set[Black][King] = piece_bit(Black, 0);
    // No pawn beyond a and h; no row set has every bit, so the first
    // evaluation fills the tables.
    for (const int i : {0, 9}) {
        pawn_rear[White][i] = 0;
        pawn_rear[Black][i] = 7;
        pawn_front[White][i] = 7;
        pawn_front[Black][i] = 0;
    }
}
