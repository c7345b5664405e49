#include "search/worker.h"

#include "board/make_move.h"
#include "board/queries.h"
#include "movegen/generate.h"
#include "search/hash_table.h"

void start_from(Worker& w, const Position& p) {
    // A search may start from the worker's own position.
    if (&p != &w.position) w.position = p;
}

void clear_pv(Worker& w) {
    for (auto& row : w.pv)
        for (Move& m : row) m = Move{};
    for (int32_t& len : w.pv_length) len = 0;
}

void pv_from_table(Worker& w, const Move& m) {
    Position& position = w.position;
    const int p = position.ply;
    w.pv_length[p] = p;
    if (p >= MaxPly || !on_board(m.from) || !on_board(m.to) || m.kind == NoMove) return;
    if (!is_pseudo_legal(position, w.move_stack, w.history, m)) return;
    if (position.halfmove_clock > 3 &&
        (position.halfmove_clock >= position.fifty_limit || is_repetition(position)))
        return;
    if (!make_move(position, m, tt_prefetch(*w.table))) return;
    w.pv_length[p + 1] = p + 1;
    if (const auto entry = tt_probe(*w.table, position); entry && entry_bound(*entry) == Exact)
        pv_from_table(w, entry_move(*entry));
    unmake_move(position);
    pv_update(w, p, m);
}
