#include "eval/eval_work.h"

constinit thread_local EvalWork eval_work [[gnu::tls_model("local-exec")]] = [] {
    EvalWork w{};
    w.piece_count[White][King] = 1;
    w.piece_count[Black][King] = 1;
    w.piece_set[White][King] = piece_bit(White, 0);
    w.piece_set[Black][King] = piece_bit(Black, 0);
    return w;
}();
