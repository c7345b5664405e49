// Castling moves, shared by the full generator and the capture generator.
#pragma once

#include "board/castling_rights.h"
#include "board/position.h"

// Castling for any king and rook files: the right present, the king on its
// home square and the right's rook on its own, every square either piece
// crosses or lands on empty but for the two of them, and the king's start,
// transit and destination squares unattacked (a square only the rook
// crosses may be attacked). Calls add(from, to, kind) with the king's
// destination, for the king side first, then the queen side.
template <int Side, typename Add>
inline void castling_moves(const Position& p, Square sq, Add add) {
    constexpr int side_rights = Side == White ? 3 : 12;
    if ((p.castling & side_rights) == 0 || sq != p.castle_king[Side]) return;
    const SquareInfo* board = p.board;
    auto attacked = [&p](Square s) { return (p.attacks[s] & EnemyBits[Side]) != 0; };
    if (attacked(sq)) return;
    for (const bool queen_side : {false, true}) {
        if ((p.castling & right_bit(Side, queen_side)) == 0) continue;
        const Square rook = p.castle_rook[right_index(Side, queen_side)];
        if (board[rook].type != Rook || board[rook].colour != Side) continue;
        const Square king_to = castled_king_square(Side, queen_side);
        const Square rook_to = castled_rook_square(Side, queen_side);
        Square low = sq < rook ? sq : rook, high = sq < rook ? rook : sq;
        if (king_to < low) low = king_to;
        if (rook_to < low) low = rook_to;
        if (king_to > high) high = king_to;
        if (rook_to > high) high = rook_to;
        bool free = true;
        for (Square s = low; s <= high && free; ++s)
            free = s == sq || s == rook || board[s].type == Empty;
        if (!free) continue;
        const int step = king_to > sq ? 1 : -1;
        for (Square s = sq; s != king_to && free;) {
            s += step;
            free = !attacked(s);
        }
        if (!free) continue;
        // A rook standing beyond the king's destination may shield it from
        // an enemy rook or queen further along the rank; once the rook has
        // gone, that piece would give check.
        if (queen_side ? rook < king_to : rook > king_to) {
            AttackSet along =
                p.attacks[rook] & EnemyBits[Side] & (p.type_set[Rook] | p.type_set[Queen]);
            for (; along; along &= along - 1) {
                const Square at = p.square_of_bit(bit_index(along));
                if (row_of(at) == row_of(rook) && (queen_side ? at < rook : at > rook))
                    free = false;
            }
            if (!free) continue;
        }
        add(sq, king_to, queen_side ? CastleQueenSide : CastleKingSide);
    }
}
