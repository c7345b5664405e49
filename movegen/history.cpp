#include "movegen/history.h"

#include "board/position.h"
#include "movegen/move.h"

uint32_t history[2][128][128];
int32_t history_shift[2];

void history_clear() {
    for (auto& side : history)
        for (auto& from : side)
            for (uint32_t& e : from) e = 0;
    history_shift[0] = history_shift[1] = 0;
}

void history_age() {
    for (int side = 0; side < 2; ++side) {
        const uint32_t shift = static_cast<uint32_t>(history_shift[side]) % 32;
        for (int from = 0; from < 128; ++from) {
            if (!on_board(from)) continue;
            for (int to = 0; to < 128; ++to)
                if (on_board(to)) history[side][from][to] >>= shift;
        }
        history_shift[side] = 0;
    }
}

void history_update(const Move& m, int d) {
    const int side = position.side_to_move;
    uint32_t& entry = history[side][m.from][m.to];
    entry += static_cast<uint32_t>(d) * static_cast<uint32_t>(d);
    if ((entry >> (static_cast<uint32_t>(history_shift[side]) % 32)) > HistoryShiftThreshold)
        ++history_shift[side];
    Move& first = move_stack.killer1[position.ply];
    if (same_move(m, first)) return;
    move_stack.killer2[position.ply] = first;
    first = m;
}

void clear_killers(int p) {
    move_stack.killer1[p].to = OffBoard;
    move_stack.killer2[p].to = OffBoard;
}
