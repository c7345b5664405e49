#include "eval/kpk.h"

#include <algorithm>
#include <cstdlib>

#include "board/position.h"
#include "board/tables.h"
#include "eval/pawns.h"

namespace {

// A pawn that Queens by force scores this less the moves it needs.
constexpr int Queens = 500;
constexpr int OpenEnding = 100;

Square find_pawn(const Position& p, Colour c) {
    for (PieceId id = 1; id <= 8; ++id) {
        const Square sq = p.square_of[c][id];
        if (sq != OffBoard && p.board[sq].type == Pawn) return sq;
    }
    return OffBoard;
}

// Open outcome: the passed-pawn credit for t moves to go.
int open_value(int t) { return PassedValue[std::clamp(7 - t, 0, 7)] + OpenEnding; }

}  // namespace

int kpk_evaluate(const Position& p) {
    const Square own = find_pawn(p, p.side_to_move);
    if (own != OffBoard) return kpk_value(p, own);
    const Square theirs = find_pawn(p, p.other_side);
    if (theirs != OffBoard) return -kpk_value(p, theirs);
    return 0;
}

int kpk_value(const Position& p, Square a) {
    const Colour owner = p.board[a].colour;
    const bool white = owner == White;
    const Square ko = p.square_of[owner][0];
    const Square ke = p.square_of[owner ^ 1][0];
    const int own_to_move = owner == p.side_to_move ? 1 : 0;
    const int defender_to_move = 1 - own_to_move;
    const Square queening = make_square(white ? 0 : 7, file_of(a));
    const int forward = white ? -16 : 16;

    // Distances, one less for the side to move.
    const int own_to_pawn = distance_between(ko, a) - own_to_move;
    const int def_to_pawn = distance_between(ke, a) - defender_to_move;
    const int own_to_queen = distance_between(ko, queening) - own_to_move;
    const int def_to_queen = distance_between(ke, queening) - defender_to_move;

    // Moves to queen.
    int t = white ? row_of(a) : 7 - row_of(a);
    if (ko == a + forward)
        ++t;
    else if (row_of(a) == (white ? 6 : 1) && ko != a + 2 * forward)
        --t;  // the double step

    if (t < def_to_queen) return Queens - t;

    // The defending king on a diagonal running forward from the pawn.
    int diag = 0;
    if (white) {
        const int d = a - ke;
        if (ke < a - 14 && (d % 17 == 0 || d % 15 == 0)) diag = 1;
    } else {
        const int d = ke - a;
        if (ke > a + 14 && (d % 17 == 0 || d % 15 == 0)) diag = 1;
    }

    if (own_to_pawn >= def_to_pawn + 1 + diag) return 0;
    const int rook_file = file_of(a) == 0 || file_of(a) == 7 ? 1 : 0;
    if (own_to_pawn + rook_file >= def_to_pawn + 1 + diag) return 0;

    if (rook_file) {
        if (def_to_queen - (t == 1 ? 1 : 0) - 1 < own_to_queen) return 0;
        if (file_of(ko) == file_of(a)) return 0;
        return Queens - t;
    }

    if (std::abs(file_of(ko) - file_of(a)) > 1) return open_value(t);
    if (white) {
        if (ko >= a) return open_value(t);
        if (a < 0x40) return Queens - t;
        if (row_of(ko) == row_of(a) - 1) return open_value(t);
        return Queens - t;
    }
    // White's test on the mirrored squares: behind the pawn, or beside it
    // on the h-file side.
    if ((ko ^ 0x70) >= (a ^ 0x70)) return open_value(t);
    if (a > 0x3F) return Queens - t;
    if (row_of(ko) == row_of(a) + 1) return open_value(t);
    return Queens - t;
}
