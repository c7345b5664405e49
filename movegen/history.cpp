#include "movegen/history.h"

#include "board/position.h"
#include "movegen/move.h"

void history_clear(History& h) { h = History{}; }

void history_age(History& h) {
    for (int side = 0; side < 2; ++side) {
        const uint32_t shift = static_cast<uint32_t>(h.shift[side]) % 32;
        for (int from = 0; from < 128; ++from) {
            if (!on_board(from)) continue;
            for (int to = 0; to < 128; ++to)
                if (on_board(to)) h.table[side][from][to] >>= shift;
        }
        h.shift[side] = 0;
    }
}

void history_update(History& h, MoveStack& s, int side, int ply, const Move& m, int d) {
    uint32_t& entry = h.table[side][m.from][m.to];
    entry += static_cast<uint32_t>(d) * static_cast<uint32_t>(d);
    if ((entry >> (static_cast<uint32_t>(h.shift[side]) % 32)) > HistoryShiftThreshold)
        ++h.shift[side];
    Move& first = s.killer1[ply];
    if (same_move(m, first)) return;
    s.killer2[ply] = first;
    first = m;
}

void clear_killers(MoveStack& s, int p) {
    s.killer1[p].to = OffBoard;
    s.killer2[p].to = OffBoard;
}
