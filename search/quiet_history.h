// The selective search's ordering of quiet moves: what each quiet move
// earned at earlier cut-offs by itself (side, from, to), after the
// opponent's last move (counter-move history) and after the side's own move
// before it (follow-up history), each kept within bounds by a gravity
// update that rewards the cut-off move and charges the quiets tried before
// it; and the move that last refuted each move of the opponent.
#pragma once

#include <cstdint>

#include "board/position.h"

// A piece of a colour on a square, as the tables index it: 12 x 64.
constexpr int PlacedPieces = 12 * 64;

struct QuietHistory {
    int16_t butterfly[2][128][128] = {};
    int16_t counter_history[PlacedPieces][PlacedPieces] = {};
    int16_t follow_up[PlacedPieces][PlacedPieces] = {};
    Move counter_move[PlacedPieces] = {};
};

// Entries stay within +-HistoryBound.
constexpr int HistoryBound = 16384;

// Every entry 0 and no counter-moves.
void quiet_history_clear(QuietHistory& h);

// The table index of the piece that stands on `square` (after its move).
inline int placed_index(const Position& p, Square square) {
    const SquareInfo& s = p.board[square];
    return (s.colour * 6 + s.type) * 64 + (square >> 4) * 8 + (square & 7);
}

// Where the two earlier moves of the line put their pieces (-1: no such
// move, a null move or the start of the record), for the position's ply.
struct MoveContext {
    int previous = -1;  // the opponent's last move
    int own = -1;       // the side's own move before it
};
MoveContext move_context(const Position& p);

// The history score of quiet move m of the side to move.
int quiet_score(const QuietHistory& h, const Position& p, const MoveContext& c, const Move& m);

// The cut-off of quiet move best at depth: its entries rise, those of the
// quiets tried before it fall; it becomes the counter to the last move.
void reward_quiet(QuietHistory& h, const Position& p, const MoveContext& c, const Move& best,
                  const Move* tried, int tried_count, int depth);
