// King-attack lines: a short line from a queen, rook or bishop in the rough
// direction of the enemy king that scores when it reaches the king's zone
// (king-step distance below 3), weakened or stopped by what stands in the way.
#pragma once

#include <cstdint>

#include "board/bitboard.h"
#include "board/types.h"
#include "eval/eval_work.h"

// Closeness weight by king-step distance 0..7.
inline constexpr int TropismValue[8] = {0, 12, 12, 6, 2, 0, 0, 0};

// One line by (enemy king - piece square) + 119: its step (as Directions[dir])
// and the number of steps to the first square of the king's zone; steps 0
// where the line never comes into the zone within seven steps, or the piece
// stands on the king's square (queen and rook). The squares before that first
// one are the line's way; what stands in the zone does not count.
struct KingLine {
    int8_t step;
    uint8_t steps;
    uint8_t dir;
};
enum KingLineKind { QueenKingLine, RookKingLine, WhiteBishopKingLine, BlackBishopKingLine };
struct KingLineTables {
    KingLine line[4][240];
    // From each square (itself included) to the edge, by direction.
    Bitboard ray_from[64][8];
};
extern const KingLineTables KingLineTable;

// Fills lines of both colours from the position and the attack sets; needs
// the attack sets gathered.
void gather_line_sets(EvalWork& w);

namespace king_line_detail {

// The line's way from sq, or nothing when the line leaves the board before
// the zone (a straight line that ends on the board stayed on it).
[[gnu::always_inline]] inline bool line_way(const KingLine& line, Square sq, Bitboard& way) {
    if (line.steps == 0) return false;
    const Square first = sq + line.step;
    const Square end = sq + line.steps * line.step;
    if (!on_board(end)) return false;
    way = KingLineTable.ray_from[bb_index(first)][line.dir] ^
          KingLineTable.ray_from[bb_index(end)][line.dir];
    return true;
}

inline int forward_step(Colour x) { return x == White ? -16 : 16; }

}  // namespace king_line_detail

// Weight each line adds to king_attack of the piece's colour x (0 when the line
// is blocked or never reaches the zone). The piece stands on sq; the enemy
// king is read from the position, what stands on the way from the line sets.
// Every piece on the way halves the weight or stops the line, whatever the
// order, so a line is its way's counts.
//
// Queen (4): stopped by a guarded enemy rook, minor or pawn and by an own pawn
// that cannot leave the line (one with an enemy piece in front, or any when
// the line runs straight ahead); halved by every other own pawn.
[[gnu::always_inline]] inline int queen_line(EvalWork& w, Colour x, Square sq) {
    using namespace king_line_detail;
    const KingLine& line =
        KingLineTable.line[QueenKingLine][w.position->square_of[x ^ 1][0] - sq + 119];
    Bitboard way;
    if (!line_way(line, sq, way)) return 0;
    const EvalWork::LineSets& s = w.lines[x];
    const Bitboard stop = line.step == forward_step(x) ? s.queen_stop | s.own_pawns : s.queen_stop;
    if (way & stop) return 0;
    return 4 >> bb_count(way & s.own_pawns);
}

// Rook (4): stopped by own pawns as the queen; halved by every other own pawn,
// quartered by a guarded enemy minor or pawn.
[[gnu::always_inline]] inline int rook_line(EvalWork& w, Colour x, Square sq) {
    using namespace king_line_detail;
    const KingLine& line =
        KingLineTable.line[RookKingLine][w.position->square_of[x ^ 1][0] - sq + 119];
    Bitboard way;
    if (!line_way(line, sq, way)) return 0;
    const EvalWork::LineSets& s = w.lines[x];
    if (way & (line.step == forward_step(x) ? s.own_pawns : s.stuck_pawns)) return 0;
    return 4 >> (bb_count(way & s.own_pawns) + 2 * bb_count(way & s.rook_quarter));
}

// Bishop (2): stopped by a stuck own pawn and by an enemy pawn its own pawns
// guard; halved by every other pawn.
[[gnu::always_inline]] inline int bishop_line(EvalWork& w, Colour x, Square sq) {
    using namespace king_line_detail;
    const KingLine& line =
        KingLineTable.line[WhiteBishopKingLine + x][w.position->square_of[x ^ 1][0] - sq + 119];
    Bitboard way;
    if (!line_way(line, sq, way)) return 0;
    const EvalWork::LineSets& s = w.lines[x];
    if (way & s.bishop_stop) return 0;
    return 2 >> bb_count(way & s.pawns);
}
