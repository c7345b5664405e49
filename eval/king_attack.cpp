#include "eval/king_attack.h"

#include <array>
#include <cstdint>

#include "board/position.h"
#include "board/tables.h"
#include "eval/eval_work.h"

namespace {

constexpr int QueenLineWeight = 4;
constexpr int RookLineWeight = 4;
constexpr int BishopLineWeight = 2;
// The zone of the enemy king: squares at king-step distance below this.
constexpr int ZoneRadius = 3;

constexpr int sign(int v) { return (v > 0) - (v < 0); }

inline int forward_step(Colour x) { return x == White ? -16 : 16; }

// True when the square in front of x's pawn on t holds a piece of the opponent:
// the pawn cannot move out of the line.
inline bool pawn_blocked(EvalWork& w, Colour x, Square t) {
    const Square front = t + forward_step(x);
    return on_board(front) && w.position->board[front].colour == (x ^ 1);
}

// The queen's and rook's walk; they differ only in how defended enemy pieces
// on the way count.
template <bool rook>
int walk_major_line(EvalWork& w, Colour x, Square sq, int step) {
    const Position& p = *w.position;
    const Colour y = x ^ 1;
    const Square enemy_king = p.square_of[y][0];
    // y's own pieces other than its king, as attackers of a square.
    const AttackSet guards = EnemyBits[x] & ~piece_bit(y, 0);
    int weight = rook ? RookLineWeight : QueenLineWeight;
    for (Square t = sq + step;; t += step) {
        if (!on_board(t)) return 0;
        if (distance_between(enemy_king, t) < ZoneRadius) return weight;
        const SquareInfo& q = p.board[t];
        if (q.type == Empty) continue;
        if (q.colour == x) {
            if (q.type != Pawn) continue;
            // An own pawn that cannot clear the line ends it; one that can halves it.
            if (step == forward_step(x) || pawn_blocked(w, x, t)) return 0;
            weight /= 2;
            if (weight == 0) return 0;
            continue;
        }
        if (q.type == King || q.type == Queen) continue;
        if constexpr (rook) {
            if (q.type == Rook) continue;
            if (p.attacks[t] & guards) {
                weight /= 4;
                if (weight == 0) return 0;
            }
            continue;
        }
        if (p.attacks[t] & guards) return 0;
    }
}

}  // namespace

namespace {

// The first step of each line, by (enemy king - piece square) + 119; 0 where
// the piece stands on the king's square. The queen heads for the king with
// each component of the unit direction rounded to the nearest integer, halves
// away from zero; the rook along the longer component; the bishop along the
// diagonal that the signs of the components pick. On the king's row or file
// those signs pick a fixed board direction, so Black's bishop takes White's
// step on the mirrored board: the same walk for both colours.
//
// reach holds, by the same index, whether each piece's line comes into the
// king's zone within seven steps at all (bit 0 queen, 1 rook, 2 White's
// bishop, 3 Black's): a line that never does scores 0 whatever stands on
// it, and needs no walk.
struct LineSteps {
    std::array<int8_t, 240> queen{};
    std::array<int8_t, 240> rook{};
    std::array<std::array<int8_t, 240>, 2> bishop{};
    std::array<uint8_t, 240> reach{};
};

constexpr int abs_of(int v) { return v < 0 ? -v : v; }

// Whether the steps (sr, sf) from the piece come within ZoneRadius of a king
// standing (dr, df) away, on one of the seven steps a walk can take.
constexpr bool line_reaches_zone(int dr, int df, int sr, int sf) {
    for (int k = 1; k <= 7; ++k) {
        const int r = abs_of(k * sr - dr), f = abs_of(k * sf - df);
        if ((r > f ? r : f) < ZoneRadius) return true;
    }
    return false;
}

constexpr int step_row(int step) { return (step + 8) >> 4; }
constexpr int step_file(int step) { return step - 16 * step_row(step); }

// White's bishop step towards a king (dr, df) away.
constexpr int white_bishop_step(int dr, int df) {
    if (dr * df <= 0) return df > 0 ? -15 : 15;
    return df > 0 ? 17 : -17;
}

constexpr LineSteps make_line_steps() {
    LineSteps t;
    for (int dr = -7; dr <= 7; ++dr) {
        for (int df = -7; df <= 7; ++df) {
            const int i = 16 * dr + df + 119;
            const int adr = dr < 0 ? -dr : dr;
            const int adf = df < 0 ? -df : df;
            const int dist = adr > adf ? adr : adf;
            if (dist != 0) {
                const int cr = (5 * sign(dr) + (10 * dr) / dist) / 10;
                const int cf = (5 * sign(df) + (10 * df) / dist) / 10;
                t.queen[i] = static_cast<int8_t>(16 * cr + cf);
                t.rook[i] = static_cast<int8_t>(adr > adf ? 16 * sign(dr) : sign(df));
            }
            t.bishop[White][i] = static_cast<int8_t>(white_bishop_step(dr, df));
            // Mirrored: the king's row offset turns over, and so does the step's.
            const int mirrored = white_bishop_step(-dr, df);
            t.bishop[Black][i] =
                static_cast<int8_t>(-16 * step_row(mirrored) + step_file(mirrored));
            const int steps[4] = {t.queen[i], t.rook[i], t.bishop[White][i], t.bishop[Black][i]};
            for (int n = 0; n < 4; ++n)
                if (line_reaches_zone(dr, df, step_row(steps[n]), step_file(steps[n])))
                    t.reach[i] = static_cast<uint8_t>(t.reach[i] | 1 << n);
        }
    }
    return t;
}
constexpr LineSteps LineStepTable = make_line_steps();

}  // namespace

int queen_line(EvalWork& w, Colour x, Square sq) {
    const int i = w.position->square_of[x ^ 1][0] - sq + 119;
    const int step = LineStepTable.queen[i];
    if (step == 0 || !(LineStepTable.reach[i] & 1)) return 0;
    return walk_major_line<false>(w, x, sq, step);
}

int rook_line(EvalWork& w, Colour x, Square sq) {
    const int i = w.position->square_of[x ^ 1][0] - sq + 119;
    const int step = LineStepTable.rook[i];
    if (step == 0 || !(LineStepTable.reach[i] & 2)) return 0;
    return walk_major_line<true>(w, x, sq, step);
}

int bishop_line(EvalWork& w, Colour x, Square sq) {
    const Position& p = *w.position;
    const Colour y = x ^ 1;
    const Square enemy_king = p.square_of[y][0];
    const int i = enemy_king - sq + 119;
    if (!(LineStepTable.reach[i] & (4 << x))) return 0;
    const int step = LineStepTable.bishop[x][i];
    const AttackSet enemy_pawns = w.piece_set[y][Pawn];
    int weight = BishopLineWeight;
    for (Square t = sq + step;; t += step) {
        if (!on_board(t)) return 0;
        if (distance_between(enemy_king, t) < ZoneRadius) return weight;
        const SquareInfo& q = p.board[t];
        if (q.type != Pawn) continue;
        if (q.colour == x) {
            if (pawn_blocked(w, x, t)) return 0;
        } else if (p.attacks[t] & enemy_pawns) {
            return 0;
        }
        weight /= 2;
        if (weight == 0) return 0;
    }
}
