#include "eval/eval_work.h"

EvalWork::EvalWork(PawnTable* table) : pawns(table) {
    piece_count[White][King] = 1;
    piece_count[Black][King] = 1;
    piece_set[White][King] = piece_bit(White, 0);
    piece_set[Black][King] = piece_bit(Black, 0);
}
