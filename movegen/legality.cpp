#include "movegen/legality.h"

#include <cstdio>

#include "board/make_move.h"
#include "board/queries.h"
#include "board/tables.h"
#include "movegen/notation.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "search/control.h"

bool may_resolve_check(const Move& move) {
    if (position.board[move.from].type == King) return true;
    const int relation = square_relation[position.square_of[position.side_to_move][0] - move.to + 119];
    if (relation == 0) return false;
    // A knight-jump square helps only by capturing the checking knight; every
    // capturing kind counts, under-promotions included.
    if (relation == 2 && !is_capture_kind(move.kind)) return false;
    return true;
}

int filter_legal() {
    Move* cursor = list_begin(position.ply);
    Move* end = list_end_of(position.ply);
    int count = 0;
    while (cursor < end) {
        if (may_resolve_check(*cursor) && make_move(position, *cursor)) {
            unmake_move(position);
            ++count;
            ++cursor;
        } else {
            *cursor = *--end;
        }
    }
    move_stack.list_end[position.ply] = end;
    return count;
}

namespace {

uint64_t perft_from(int depth) {
    if (depth == 0) return 1;
    const bool check = in_check(position) != 0;
    generate_moves();
    uint64_t total = 0;
    const Move* const end = list_end_of(position.ply);
    for (const Move* m = list_begin(position.ply); m < end; ++m) {
        if (check && !may_resolve_check(*m)) continue;
        if (make_move(position, *m)) {
            total += perft_from(depth - 1);
            unmake_move(position);
        }
    }
    return total;
}

}  // namespace

uint64_t perft(int depth) {
    // Lists and killers exist for plies below PlyTableSize only.
    if (position.ply + depth > PlyTableSize) depth = PlyTableSize - position.ply;
    if (depth < 0) depth = 0;
    const uint64_t leaves = perft_from(depth);
    search_stats.nodes += static_cast<int64_t>(leaves);  // one node per leaf
    return leaves;
}

void list_moves() {
    generate_moves();
    if (in_check(position)) filter_legal();
    sort_moves();
    for (const Move* m = list_begin(position.ply); m < list_end_of(position.ply); ++m) {
        print_move(*m);
        std::printf(" %d\t", m->score);
    }
    std::printf("\n");
}
