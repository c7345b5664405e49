#include "search/quiet_history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {
void gravity(int16_t& entry, int bonus) {
    const int e = entry;
    entry = static_cast<int16_t>(e + bonus - e * std::abs(bonus) / HistoryBound);
}

// The index of the piece quiet move m moves, placed on its destination.
int moved_index(const Position& p, const Move& m) {
    const SquareInfo& s = p.board[m.from];
    return (s.colour * 6 + s.type) * 64 + (m.to >> 4) * 8 + (m.to & 7);
}

void update(QuietHistory& h, const Position& p, const MoveContext& c, const Move& m, int bonus) {
    gravity(h.butterfly[p.side_to_move][m.from][m.to], bonus);
    const int to = moved_index(p, m);
    if (c.previous >= 0) gravity(h.counter_history[c.previous][to], bonus);
    if (c.own >= 0) gravity(h.follow_up[c.own][to], bonus);
}
}  // namespace

void quiet_history_clear(QuietHistory& h) {
    std::memset(h.butterfly, 0, sizeof h.butterfly);
    std::memset(h.counter_history, 0, sizeof h.counter_history);
    std::memset(h.follow_up, 0, sizeof h.follow_up);
    std::fill(std::begin(h.counter_move), std::end(h.counter_move), Move{});
}

MoveContext move_context(const Position& p) {
    MoveContext c;
    // undo[undo_count - 1] holds the last move made; its piece stands on its
    // destination until that move is unmade. The own move before it is two
    // records down, its piece placed as it stood after that move: the
    // record keeps it in the move's kind and the board's square may since
    // have changed, so only a square still holding a piece of the side is
    // looked up.
    if (p.undo_count >= 2) {
        const Move& last = p.undo[p.undo_count - 1].move;
        if (last.to != OffBoard && p.board[last.to].type != Empty)
            c.previous = placed_index(p, last.to);
    }
    if (p.undo_count >= 3) {
        const Move& own = p.undo[p.undo_count - 2].move;
        if (own.to != OffBoard && p.board[own.to].colour == p.side_to_move)
            c.own = placed_index(p, own.to);
    }
    return c;
}

int quiet_score(const QuietHistory& h, const Position& p, const MoveContext& c, const Move& m) {
    int s = h.butterfly[p.side_to_move][m.from][m.to];
    const int to = moved_index(p, m);
    if (c.previous >= 0) s += h.counter_history[c.previous][to];
    if (c.own >= 0) s += h.follow_up[c.own][to];
    return s;
}

void reward_quiet(QuietHistory& h, const Position& p, const MoveContext& c, const Move& best,
                  const Move* tried, int tried_count, int depth) {
    const int bonus = std::min(16 * depth * depth + 32 * depth, 1600);
    update(h, p, c, best, bonus);
    for (int i = 0; i < tried_count; ++i) update(h, p, c, tried[i], -bonus);
    if (c.previous >= 0) h.counter_move[c.previous] = best;
}
