#include "movegen/move.h"

MoveStack move_stack;

MoveStack::MoveStack() {
    // Every Move slot starts as the empty move through its member defaults.
    for (Move*& end : list_end) end = moves;
}

void add_move(int from, int to, int kind, int bonus) {
    Move*& end = move_stack.list_end[position.ply];
    end->from = static_cast<uint8_t>(from);
    end->to = static_cast<uint8_t>(to);
    end->kind = static_cast<uint8_t>(kind);
    end->spare = 0;
    end->score = ordering_score(from, to, kind, bonus, position.board[from].type);
    ++end;
}

void sort_moves() {
    Move* const first = list_begin(position.ply);
    Move* const last = list_end_of(position.ply);
    for (Move* i = first + 1; i < last; ++i) {
        const Move m = *i;
        Move* j = i;
        // Strictly lower only: equal scores keep their generation order.
        for (; j > first && (j - 1)->score < m.score; --j) *j = *(j - 1);
        *j = m;
    }
}
