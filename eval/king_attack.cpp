#include "eval/king_attack.h"

#include <cstdint>

#include "board/bitboard.h"
#include "board/position.h"
#include "eval/eval_work.h"

namespace {

// The zone of the enemy king: squares at king-step distance below this.
constexpr int ZoneRadius = 3;

constexpr int sign(int v) { return (v > 0) - (v < 0); }
constexpr int abs_of(int v) { return v < 0 ? -v : v; }

constexpr int step_row(int step) { return (step + 8) >> 4; }
constexpr int step_file(int step) { return step - 16 * step_row(step); }

// The first of the seven steps (sr, sf) from the piece that comes within
// ZoneRadius of a king standing (dr, df) away; 0 for none.
constexpr int steps_to_zone(int dr, int df, int step) {
    const int sr = step_row(step), sf = step_file(step);
    for (int k = 1; k <= 7; ++k) {
        const int r = abs_of(k * sr - dr), f = abs_of(k * sf - df);
        if ((r > f ? r : f) < ZoneRadius) return k;
    }
    return 0;
}

// White's bishop step towards a king (dr, df) away.
constexpr int white_bishop_step(int dr, int df) {
    if (dr * df <= 0) return df > 0 ? -15 : 15;
    return df > 0 ? 17 : -17;
}

constexpr KingLine make_line(int dr, int df, int step) {
    KingLine line{0, 0, 0};
    if (step == 0) return line;
    line.step = static_cast<int8_t>(step);
    line.steps = static_cast<uint8_t>(steps_to_zone(dr, df, step));
    for (int d = 0; d < 8; ++d)
        if (Directions[d] == step) line.dir = static_cast<uint8_t>(d);
    return line;
}

// The queen heads for the king with each component of the unit direction
// rounded to the nearest integer, halves away from zero; the rook along the
// longer component; the bishop along the diagonal that the signs of the
// components pick. On the king's row or file those signs pick a fixed board
// direction, so Black's bishop takes White's step on the mirrored board: the
// same line for both colours.
constexpr KingLineTables make_king_line_tables() {
    KingLineTables t{};
    for (int dr = -7; dr <= 7; ++dr) {
        for (int df = -7; df <= 7; ++df) {
            const int i = 16 * dr + df + 119;
            const int adr = abs_of(dr), adf = abs_of(df);
            const int dist = adr > adf ? adr : adf;
            int queen = 0, rook = 0;
            if (dist != 0) {
                const int cr = (5 * sign(dr) + (10 * dr) / dist) / 10;
                const int cf = (5 * sign(df) + (10 * df) / dist) / 10;
                queen = 16 * cr + cf;
                rook = adr > adf ? 16 * sign(dr) : sign(df);
            }
            // Mirrored: the king's row offset turns over, and so does the step's.
            const int mirrored = white_bishop_step(-dr, df);
            const int black_bishop = -16 * step_row(mirrored) + step_file(mirrored);
            t.line[QueenKingLine][i] = make_line(dr, df, queen);
            t.line[RookKingLine][i] = make_line(dr, df, rook);
            t.line[WhiteBishopKingLine][i] = make_line(dr, df, white_bishop_step(dr, df));
            t.line[BlackBishopKingLine][i] = make_line(dr, df, black_bishop);
        }
    }
    for (int from = 0; from < 64; ++from)
        for (int d = 0; d < 8; ++d)
            for (Square sq = bb_square(from); on_board(sq); sq += Directions[d])
                t.ray_from[from][d] |= Bitboard{1} << bb_index(sq);
    return t;
}

}  // namespace

constinit const KingLineTables KingLineTable = make_king_line_tables();

void gather_line_sets(EvalWork& w) {
    const Position& p = *w.position;
    for (Colour x = White; x <= Black; ++x) {
        const Colour y = x ^ 1;
        const Bitboard* const theirs = p.piece_bb[y];
        const Bitboard* const by = w.attacks_by[y];
        const Bitboard own_pawns = p.piece_bb[x][Pawn];
        const Bitboard enemy = p.colour_bb(y);
        // An own pawn with an enemy piece on the square in front of it.
        const Bitboard stuck = own_pawns & (x == White ? enemy << 8 : enemy >> 8);
        // What the opponent's pieces but the one on its king's slot attack.
        const Bitboard guarded = by[Queen] | by[Rook] | by[Bishop] | by[Knight] | by[Pawn];
        const Bitboard minors_and_pawns = theirs[Bishop] | theirs[Knight] | theirs[Pawn];
        EvalWork::LineSets& s = w.lines[x];
        s.queen_stop = stuck | (guarded & (minors_and_pawns | theirs[Rook]));
        s.own_pawns = own_pawns;
        s.stuck_pawns = stuck;
        s.rook_quarter = guarded & minors_and_pawns;
        s.bishop_stop = stuck | (theirs[Pawn] & by[Pawn]);
        s.pawns = own_pawns | theirs[Pawn];
    }
}
