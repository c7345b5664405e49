#include "movegen/legality.h"

#include "board/make_move.h"
#include "board/tables.h"

bool may_resolve_check(const Position& p, const Move& move) {
    if (p.board[move.from].type == King) return true;
    const int relation = square_relation[p.square_of[p.side_to_move][0] - move.to + 119];
    if (relation == 0) return false;
    // A knight-jump square helps only by capturing the checking knight; every
    // capturing kind counts, under-promotions included.
    if (relation == 2 && !is_capture_kind(move.kind)) return false;
    return true;
}

int filter_legal(Position& p, MoveStack& s) {
    Move* cursor = s.list_begin(p.ply);
    Move* end = s.list_end_of(p.ply);
    int count = 0;
    while (cursor < end) {
        if (may_resolve_check(p, *cursor) && make_move(p, *cursor)) {
            unmake_move(p);
            ++count;
            ++cursor;
        } else {
            *cursor = *--end;
        }
    }
    s.list_end[p.ply] = end;
    return count;
}
