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
        const int step = Directions[d];
        // Walk from a square that lets the ray run its full length.
        for (int from = 0; from < 128; ++from) {
            if (!on_board(from)) continue;
            for (int to = from + step; on_board(to); to += step)
                steps[to - from + 119] = static_cast<int8_t>(step);
        }
    }
    return steps;
}
inline constexpr std::array<int8_t, 240> ray_step = make_ray_step();

constexpr bool is_slider(PieceType t) { return t == Queen || t == Rook || t == Bishop; }

// The sliders of a set, by the position's type sets: the walks below then
// meet no other piece, and their type test no longer depends on the board.
inline AttackSet sliders_of(const Position& p, AttackSet set) {
    return set & (p.type_set[Queen] | p.type_set[Rook] | p.type_set[Bishop]);
}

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

// Calls op(attacks[to]) for every square a piece of type t and colour c on s
// attacks on the given board: the one walk of a piece's attacks, so that
// lifting walks exactly the squares laying did.
template <typename Op>
inline void walk_attacks(const SquareInfo* board, AttackSet* attacks, Square s, Colour c,
                         PieceType t, Op op) {
    switch (t) {
        case King:
            for (int d = 0; d < 8; ++d)
                if (on_board(s + Directions[d])) op(attacks[s + Directions[d]]);
            break;
        case Knight:
            for (int d = 8; d < 16; ++d)
                if (on_board(s + Directions[d])) op(attacks[s + Directions[d]]);
            break;
        case Pawn: {
            const int ahead = c == White ? s - 16 : s + 16;
            if (on_board(ahead - 1)) op(attacks[ahead - 1]);
            if (on_board(ahead + 1)) op(attacks[ahead + 1]);
            break;
        }
        case Queen:
        case Rook:
        case Bishop: {
            const int first = t == Rook ? 4 : 0;
            const int last = t == Bishop ? 4 : 8;
            for (int d = first; d < last; ++d) {
                const int step = Directions[d];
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

// Every attack of one piece of type t and colour c on s, laid (Lay) or lifted.
template <bool Lay>
inline void walk_piece(Position& p, Square s, Colour c, PieceType t, AttackSet bit) {
    const AttackSet keep = ~bit;
    if (Lay)
        walk_attacks(p.board, p.attacks, s, c, t, [bit](AttackSet& a) { a |= bit; });
    else
        walk_attacks(p.board, p.attacks, s, c, t, [keep](AttackSet& a) { a &= keep; });
}

// One slider ray that a move changes: the piece's square, its bit, the step.
struct Ray {
    int16_t square;
    int16_t step;
    AttackSet bit;
};

// The rays, split by colour, of the sliders that reach the changed squares.
// At most 8 sliders attack a square, one per line through it, and a move
// changes at most three squares; the room allows for any 16 bits of a colour
// per square, so even a corrupt attack set cannot overrun it.
struct RayList {
    Ray rays[2][48];
    int count[2] = {0, 0};

    // Adds the ray of every slider in set (none of them the mover or a
    // captured piece) that attacks x.
    void add_attackers(const Position& p, AttackSet set, Square x) {
        for (set = sliders_of(p, set); set; set &= set - 1) {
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
        for (int i = 0; i < count[colour]; ++i)
            lay_ray(p, rays[colour][i].square, rays[colour][i].step, rays[colour][i].bit);
    }
    void lift(Position& p, int colour) const {
        for (int i = 0; i < count[colour]; ++i)
            lift_ray(p, rays[colour][i].square, rays[colour][i].step, rays[colour][i].bit);
    }
};

// The ray edits of an ordinary move or capture (two changed squares), each
// walked only beyond the changed square it starts from:
// - a slider that reached the vacated square now sees past it, up to the next
//   piece of the new board (laid), unless the destination square lies between
//   it and the vacated square: then it now stops at the destination, and
//   what lay beyond the destination up to the vacated square is lifted;
// - a slider that reached the destination square while it was empty no longer
//   sees past it: beyond it up to the next piece of the old board is lifted.
// Squares between a slider and the changed square keep their attack sets.
// Lifts are walked on the old board, lays on the new one.
struct RayEdits {
    Ray lifts[64];
    Ray lays[2][16];
    int lift_count = 0;
    int lay_count[2] = {0, 0};

    // The sliders of set (not the mover, not a captured piece) that attack the
    // square from the mover leaves; to is its destination if that square was
    // empty, else OffBoard.
    void vacate(const Position& p, AttackSet set, Square from, Square to) {
        for (set = sliders_of(p, set); set; set &= set - 1) {
            const int b = bit_index(set);
            const Square s = p.square_of_bit(b);
            if (!is_slider(p.board[s].type)) continue;
            const int step = ray_step[from - s + 119];
            const AttackSet bit = AttackSet{1} << b;
            if (to != OffBoard && ray_step[to - s + 119] == step &&
                ray_step[from - to + 119] == step) {
                lifts[lift_count++] = {static_cast<int16_t>(to), static_cast<int16_t>(step), bit};
            } else {
                const int colour = b >> 4;
                lays[colour][lay_count[colour]++] = {static_cast<int16_t>(from),
                                                     static_cast<int16_t>(step), bit};
            }
        }
    }
    // The sliders of set (not the mover) that attack the empty square to the mover goes to.
    void occupy(const Position& p, AttackSet set, Square to) {
        for (set = sliders_of(p, set); set; set &= set - 1) {
            const int b = bit_index(set);
            const Square s = p.square_of_bit(b);
            if (!is_slider(p.board[s].type)) continue;
            lifts[lift_count++] = {static_cast<int16_t>(to),
                                   static_cast<int16_t>(ray_step[to - s + 119]), AttackSet{1} << b};
        }
    }
    void lift(Position& p) const {
        for (int i = 0; i < lift_count; ++i)
            lift_ray(p, lifts[i].square, lifts[i].step, lifts[i].bit);
    }
    void lay(Position& p, int colour) const {
        for (int i = 0; i < lay_count[colour]; ++i)
            lay_ray(p, lays[colour][i].square, lays[colour][i].step, lays[colour][i].bit);
    }
};

}  // namespace move_rays
