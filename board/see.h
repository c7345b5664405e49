// Static exchange evaluation: what a capture wins or loses once every piece
// that attacks its square, cheapest first, has taken there in turn.
#pragma once

#include "board/position.h"

// The material the side to move gains by move m and the exchange on its
// square that may follow (each side stops when going on would lose), in the
// units of MaterialValue. Sliders behind a piece that takes join in; pins
// are not looked at. A promotion counts its gain; en passant takes a pawn.
int see(const Position& p, const Move& m);

// False when the move certainly loses nothing by exchange: it takes a piece
// worth at least the one that takes (or en passant), so see() need not run.
inline bool may_lose_material(const Position& p, const Move& m) {
    if (m.kind == EnPassant) return false;
    return MaterialValue[p.board[m.to].type] < MaterialValue[p.board[m.from].type] ||
           p.board[m.from].type == King;
}
