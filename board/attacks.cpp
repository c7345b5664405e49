#include "board/attacks.h"

namespace {

// Walks every square a piece of type t and colour c on s attacks and applies
// op to its attack word. Lifting must walk the same rays as laying, so both
// use this one walk.
template <typename Op>
inline void walk_attacks(const SquareInfo* board, AttackSet* attacks, Square s, Colour c,
                         PieceType t, Op op) {
    switch (t) {
        case King:
            for (int d = 0; d < 8; ++d) {
                int to = s + directions[d];
                if (on_board(to)) op(attacks[to]);
            }
            break;
        case Knight:
            for (int d = 8; d < 16; ++d) {
                int to = s + directions[d];
                if (on_board(to)) op(attacks[to]);
            }
            break;
        case Pawn: {
            int forward = c == White ? -16 : 16;
            int left = s + forward - 1, right = s + forward + 1;
            if (on_board(left)) op(attacks[left]);
            if (on_board(right)) op(attacks[right]);
            break;
        }
        case Queen:
        case Rook:
        case Bishop: {
            int first = t == Rook ? 4 : 0;
            int last = t == Bishop ? 4 : 8;
            for (int d = first; d < last; ++d) {
                int step = directions[d];
                for (int to = s + step; on_board(to); to += step) {
                    op(attacks[to]);
                    if (board[to].type != Empty) break;
                }
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

void add_attacks(Position& p, Square s, Colour c, PieceType t, AttackSet bit) {
    walk_attacks(p.board, p.attacks, s, c, t, [bit](AttackSet& a) { a |= bit; });
}

void remove_attacks(Position& p, Square s, Colour c, PieceType t, AttackSet bit) {
    const AttackSet keep = ~bit;
    walk_attacks(p.board, p.attacks, s, c, t, [keep](AttackSet& a) { a &= keep; });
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
