#include "eval/eval_work.h"

EvalWork eval_work{};

void init_eval_constants() {
    eval_work.piece_count[White][King] = 1;
    eval_work.piece_count[Black][King] = 1;
    eval_work.piece_set[White][King] = piece_bit(White, 0);
    eval_work.piece_set[Black][King] = piece_bit(Black, 0);
}
