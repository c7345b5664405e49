#include "board/attacks.h"

#include "board/move_rays.h"

using move_rays::walk_attacks;

void add_attacks(Position& p, Square s, Colour c, PieceType t, AttackSet bit) {
    move_rays::walk_piece<true>(p, s, c, t, bit);
}

void remove_attacks(Position& p, Square s, Colour c, PieceType t, AttackSet bit) {
    move_rays::walk_piece<false>(p, s, c, t, bit);
}

namespace {
// Calls op(square, colour, bit) for every piece of the set: the white half
// first, then the black half, lowest bit first.
template <typename Op>
inline void for_each_in_set(const Position& p, AttackSet set, Op op) {
    for (int half = 0; half < 2; ++half) {
        for (AttackSet w = set & (half == 0 ? 0xFFFFu : 0xFFFF0000u); w; w &= w - 1) {
            const int b = bit_index(w);
            op(p.square_of_bit(b), half, 1u << b);
        }
    }
}
}  // namespace

void add_attacks_of_set(Position& p, AttackSet set) {
    for_each_in_set(p, set, [&p](Square sq, Colour c, AttackSet bit) {
        add_attacks(p, sq, c, p.board[sq].type, bit);
    });
}

void remove_attacks_of_set(Position& p, AttackSet set) {
    for_each_in_set(p, set, [&p](Square sq, Colour c, AttackSet bit) {
        remove_attacks(p, sq, c, p.board[sq].type, bit);
    });
}

void compute_attacks(const Position& p, AttackSet out[128]) {
    for (int i = 0; i < 128; ++i) out[i] = 0;
    for (Square sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        const SquareInfo& s = p.board[sq];
        if (s.id > 15 || s.colour > 1) continue;
        AttackSet bit = piece_bit(s.colour, s.id);
        walk_attacks(p.board, out, sq, s.colour, s.type, [bit](AttackSet& a) { a |= bit; });
    }
}

void rebuild_attacks(Position& p) { compute_attacks(p, p.attacks); }
