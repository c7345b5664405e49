#include "eval/square_control.h"

#include <bit>

#include "board/bitboard.h"
#include "board/position.h"

namespace {

constexpr Bitboard FileA = 0x0101010101010101ull;
constexpr Bitboard FileH = FileA << 7;

// The squares the pawns of a set capture on; a8 is bit 0, so White's
// captures go to lower bits.
inline Bitboard pawn_captures(Colour c, Bitboard pawns) {
    return c == White ? ((pawns & ~FileA) >> 9) | ((pawns & ~FileH) >> 7)
                      : ((pawns & ~FileA) << 7) | ((pawns & ~FileH) << 9);
}

inline Bitboard attacks_of(PieceType t, Colour c, int index, Bitboard occupied) {
    switch (t) {
        case King:
            return LeaperTable.king[index];
        case Queen:
            return queen_attacks(index, occupied);
        case Rook:
            return rook_attacks(index, occupied);
        case Bishop:
            return bishop_attacks(index, occupied);
        case Knight:
            return LeaperTable.knight[index];
        default:
            return LeaperTable.pawn[c][index];
    }
}

template <typename Targets>
inline Bitboard union_of(Bitboard pieces, Targets targets) {
    Bitboard all = 0;
    for (; pieces; pieces &= pieces - 1) all |= targets(std::countr_zero(pieces));
    return all;
}

}  // namespace

void gather_attack_sets(EvalWork& w) {
    const Position& p = *w.position;
    const Bitboard occupied = p.colour_bb(White) | p.colour_bb(Black);
    for (Colour c = White; c <= Black; ++c) {
        const Bitboard* const pieces = p.piece_bb[c];
        // The king's slot is left out of the counted pieces, whatever stands
        // there (a slot without a piece has no square bit).
        const Bitboard king_slot = square_bb(p.square_of[c][0] & 0x7F);
        Bitboard* const by = w.attacks_by[c];
        by[Pawn] = pawn_captures(c, pieces[Pawn] & ~king_slot);
        by[Knight] =
            union_of(pieces[Knight] & ~king_slot, [](int i) { return LeaperTable.knight[i]; });
        by[Bishop] = union_of(pieces[Bishop] & ~king_slot,
                              [occupied](int i) { return bishop_attacks(i, occupied); });
        by[Rook] = union_of(pieces[Rook] & ~king_slot,
                            [occupied](int i) { return rook_attacks(i, occupied); });
        by[Queen] = union_of(pieces[Queen] & ~king_slot,
                             [occupied](int i) { return queen_attacks(i, occupied); });
        by[King] = union_of(pieces[King], [](int i) { return LeaperTable.king[i]; });
        Bitboard all = by[King] | by[Queen] | by[Rook] | by[Bishop] | by[Knight] | by[Pawn];
        // A set-up outside the model may put another piece on the king's slot.
        if (king_slot & ~pieces[King]) {
            const Square sq = p.square_of[c][0];
            all |= attacks_of(p.board[sq].type, c, bb_index(sq), occupied);
        }
        w.attacked[c] = all;
    }
}

ZAR_COUNTING_CLONES int square_control(const EvalWork& w, Colour s) {
    // Type by type from the cheapest, the squares where only one side has
    // that type are decided; the squares where both or neither have it wait
    // for the next type.
    constexpr PieceType Order[5] = {Pawn, Knight, Bishop, Rook, Queen};
    Bitboard undecided = ~Bitboard{0}, white = 0, black = 0;
    for (const PieceType t : Order) {
        const Bitboard wt = w.attacks_by[White][t] & undecided;
        const Bitboard bt = w.attacks_by[Black][t] & undecided;
        white |= wt & ~bt;
        black |= bt & ~wt;
        undecided &= ~(wt ^ bt);
    }
    const int sum = std::popcount(white) - std::popcount(black);
    return s == White ? sum : -sum;
}
