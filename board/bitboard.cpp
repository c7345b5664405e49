#include "board/bitboard.h"

#include <cstdlib>
#include <memory>

namespace {

// Walks the steps of Directions[n], first <= n < last, from a square; a
// walk stops on the first occupied square, which it includes.
Bitboard walk(int index, Bitboard occupied, int first, int last, bool edges) {
    const Square from = bb_square(index);
    Bitboard set = 0;
    for (int n = first; n < last; ++n) {
        for (Square t = from + Directions[n]; on_board(t); t += Directions[n]) {
            // Without edges, the last square of a line is left out: a blocker
            // there changes nothing, so the magic mask need not hold it.
            if (!edges && !on_board(t + Directions[n])) break;
            set |= square_bb(t);
            if (occupied & square_bb(t)) break;
        }
    }
    return set;
}

LeaperTargets make_leaper_targets() {
    LeaperTargets t{};
    for (int i = 0; i < 64; ++i) {
        const Square sq = bb_square(i);
        for (int n = 0; n < 8; ++n) {
            if (on_board(sq + Directions[8 + n])) t.knight[i] |= square_bb(sq + Directions[8 + n]);
            if (on_board(sq + Directions[n])) t.king[i] |= square_bb(sq + Directions[n]);
        }
        // White's pawns move towards row 0.
        for (int step : {-17, -15})
            if (on_board(sq + step)) t.pawn[White][i] |= square_bb(sq + step);
        for (int step : {17, 15})
            if (on_board(sq + step)) t.pawn[Black][i] |= square_bb(sq + step);
    }
    return t;
}

// Lays every subset of each square's mask into its slot. A committed
// multiplier that sent two subsets with different attacks to one slot would
// give wrong moves without a sign, so that stops the program at start-up.
void fill(Magic* magics, const Bitboard* multipliers, Bitboard* attacks, uint32_t& offset,
          int first, int last) {
    for (int i = 0; i < 64; ++i) {
        Magic& m = magics[i];
        m.mask = walk(i, 0, first, last, false);
        m.multiplier = multipliers[i];
        m.shift = static_cast<uint32_t>(64 - bb_count(m.mask));
        m.offset = offset;
        Bitboard* const slots = attacks + offset;
        const size_t size = size_t{1} << bb_count(m.mask);
        for (size_t k = 0; k < size; ++k) slots[k] = ~Bitboard{0};
        Bitboard subset = 0;
        do {
            const Bitboard answer = walk(i, subset, first, last, true);
            Bitboard& slot = slots[(subset * m.multiplier) >> m.shift];
            if (slot != ~Bitboard{0} && slot != answer) std::abort();
            slot = answer;
            subset = (subset - m.mask) & m.mask;
        } while (subset != 0);
        offset += static_cast<uint32_t>(size);
    }
}

std::unique_ptr<SliderTables> make_slider_tables() {
    auto t = std::make_unique<SliderTables>();
    uint32_t offset = 0;
    fill(t->rook, RookMultipliers, t->attacks, offset, RookFirst, RookLast);
    fill(t->bishop, BishopMultipliers, t->attacks, offset, BishopFirst, BishopLast);
    return t;
}

const std::unique_ptr<SliderTables> SliderStorage = make_slider_tables();

}  // namespace

const LeaperTargets LeaperTable = make_leaper_targets();
const SliderTables& slider_tables = *SliderStorage;

Bitboard walked_slider_attacks(int index, Bitboard occupied, int first, int last) {
    return walk(index, occupied, first, last, true);
}

Bitboard slider_mask(int index, int first, int last) { return walk(index, 0, first, last, false); }
