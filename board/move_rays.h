// The attack-set update shared by make_move and unmake_move.
//
// A move changes the occupancy of a few squares (from, to, the square of a
// pawn taken en passant). Besides the mover and a captured piece, whose
// attacks are lifted and laid whole, only sliders whose rays meet a changed
// square see their attacks change, and only along that one ray: a piece
// reaches a square by one direction only, so lifting one ray on the old
// board and laying it on the new one leaves its other rays alone. Lifting
// (AND-NOT) and laying (OR) are idempotent, so a ray listed twice (it reaches
// two changed squares) still gives the exact sets.
#pragma once

#include <array>

#include "board/position.h"

namespace move_rays {

// The step from one square towards another on the same rank, file or
// diagonal, indexed by (to - from) + 119; 0 when they share no line.
constexpr std::array<int8_t, 240> make_ray_step() {
    std::array<int8_t, 240> steps{};
    for (int d = 0; d < 8; ++d) {
        const int step = directions[d];
        // Walk from a square that lets the ray run its full length.
        for (int from = 0; from < 128; ++from) {
            if (!on_board(from)) continue;
            for (int to = from + step; on_board(to); to += step) steps[to - from + 119] = static_cast<int8_t>(step);
        }
    }
    return steps;
}
inline constexpr std::array<int8_t, 240> ray_step = make_ray_step();

constexpr bool is_slider(PieceType t) { return t == Queen || t == Rook || t == Bishop; }

inline void lay_ray(Position& p, Square s, int step, AttackSet bit) {
    for (int to = s + step; on_board(to); to += step) {
        p.attacks[to] |= bit;
        if (p.board[to].type != Empty) break;
    }
}
inline void lift_ray(Position& p, Square s, int step, AttackSet bit) {
    const AttackSet keep = ~bit;
    for (int to = s + step; on_board(to); to += step) {
        p.attacks[to] &= keep;
        if (p.board[to].type != Empty) break;
    }
}

// Every attack of one piece of type t and colour c on s, laid (Lay) or lifted.
template <bool Lay>
inline void walk_piece(Position& p, Square s, Colour c, PieceType t, AttackSet bit) {
    const AttackSet keep = ~bit;
    auto apply = [&](int to) {
        if (Lay)
            p.attacks[to] |= bit;
        else
            p.attacks[to] &= keep;
    };
    switch (t) {
        case King:
            for (int d = 0; d < 8; ++d)
                if (on_board(s + directions[d])) apply(s + directions[d]);
            break;
        case Knight:
            for (int d = 8; d < 16; ++d)
                if (on_board(s + directions[d])) apply(s + directions[d]);
            break;
        case Pawn: {
            const int ahead = c == White ? s - 16 : s + 16;
            if (on_board(ahead - 1)) apply(ahead - 1);
            if (on_board(ahead + 1)) apply(ahead + 1);
            break;
        }
        case Queen:
        case Rook:
        case Bishop: {
            const int first = t == Rook ? 4 : 0;
            const int last = t == Bishop ? 4 : 8;
            for (int d = first; d < last; ++d) {
                if (Lay)
                    lay_ray(p, s, directions[d], bit);
                else
                    lift_ray(p, s, directions[d], bit);
            }
            break;
        }
        default:
            break;
    }
}

// One slider ray that a move changes: the piece's square, its bit, the step.
struct Ray {
    int16_t square;
    int16_t step;
    AttackSet bit;
};

// The rays, split by colour, of the sliders that reach the changed squares.
// At most 8 sliders attack a square, one per line through it, and a move
// changes at most three squares.
struct RayList {
    Ray rays[2][24];
    int count[2] = {0, 0};

    // Adds the ray of every slider in set (none of them the mover or a
    // captured piece) that attacks x.
    void add_attackers(const Position& p, AttackSet set, Square x) {
        for (; set; set &= set - 1) {
            const int b = bit_index(set);
            const Square s = p.square_of_bit(b);
            if (!is_slider(p.board[s].type)) continue;
            const int colour = b >> 4;
            rays[colour][count[colour]++] = {static_cast<int16_t>(s),
                                             static_cast<int16_t>(ray_step[x - s + 119]),
                                             AttackSet{1} << b};
        }
    }
    void lay(Position& p, int colour) const {
        for (int i = 0; i < count[colour]; ++i) lay_ray(p, rays[colour][i].square, rays[colour][i].step, rays[colour][i].bit);
    }
    void lift(Position& p, int colour) const {
        for (int i = 0; i < count[colour]; ++i) lift_ray(p, rays[colour][i].square, rays[colour][i].step, rays[colour][i].bit);
    }
};

}  // namespace move_rays
