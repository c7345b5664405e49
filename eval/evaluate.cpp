#include "eval/evaluate.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/tables.h"
#include "core/personality.h"
#include "eval/eval_work.h"
#include "eval/king_safety.h"
#include "eval/kpk.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/square_control.h"
#include "eval/weight.h"

namespace {

// Knights like closed positions, rooks and bishops open ones: the material of
// each is corrected by the owner's pawn count (0..8).
constexpr int PawnCountAdjust[9] = {18, 15, 9, 3, 0, -3, -9, -15, -18};

constexpr int SquareControlWeight = 3;
constexpr int PawnlessPhaseWeight = 50;
// Phase of a full side; the king counts more the less the opponent has.
constexpr int FullPhase = 34;
// Below this total phase a side without pawns can hardly convert a lead.
constexpr int DrawishPhase = 17;

// Static values stay below the mate scores: a side with many promoted queens,
// or a personality of absurd weights, must not look like a mate to the search.
constexpr int MaxEvaluation = MateThreshold - 1;

// Material sums of the recognised endings (kings are worth nothing).
constexpr int SingleMinor = 325;
constexpr int SinglePawn = 100;
constexpr int TwoMinors = 650;

// King, bishop and knight against a bare king: a win, worth more the nearer
// the bare king is to the edge and to a corner the bishop can cover (the
// only corners where it can be mated) and the nearer the kings stand.
constexpr int BishopKnightWin = 1000;
constexpr int CornerStep = 40;
constexpr int EdgeStep = 20;
constexpr int KingStep = 10;
constexpr int KnightStep = 10;

int steps_between(Square a, Square b) {
    return std::abs(row_of(a) - row_of(b)) + std::abs(file_of(a) - file_of(b));
}

// From the side with the bishop and the knight, strong.
int bishop_knight_win(const EvalWork& w, const Position& p, Colour strong) {
    const Colour weak = 1 - strong;
    const Square bishop = p.square_of[strong][bit_index(w.piece_set[strong][Bishop]) & 15];
    const Square lone = p.square_of[weak][0];
    // Rows count from the eighth rank, so a8 (row 0, file 0) is a light square.
    const bool dark = ((row_of(bishop) + file_of(bishop)) & 1) != 0;
    const Square first = dark ? make_square(7, 0) : make_square(0, 0);   // a1 or a8
    const Square second = dark ? make_square(0, 7) : make_square(7, 7);  // h8 or h1
    const int corner = std::min(steps_between(lone, first), steps_between(lone, second));
    const int edge = std::min({row_of(lone), 7 - row_of(lone), file_of(lone), 7 - file_of(lone)});
    const Square knight = p.square_of[strong][bit_index(w.piece_set[strong][Knight]) & 15];
    return BishopKnightWin - CornerStep * corner - EdgeStep * edge -
           KingStep * distance_between(p.square_of[strong][0], lone) -
           KnightStep * distance_between(knight, lone);
}

int king_square_value(EvalWork& w, Colour c) {
    return piece_square[King][c][w.position->square_of[c][0]];
}

// What a table file's piece values change in a colour's material; 0 with
// the built-in values.
int value_change(const EvalWork& w, Colour x) {
    int change = 0;
    for (PieceType t = Queen; t <= Pawn; ++t)
        change += (piece_value[t] - MaterialValue[t]) * w.piece_count[x][t];
    return change;
}

int adjusted_material(EvalWork& w, Colour x) {
    int m = w.position->material[x] + value_change(w, x);
    const int pieces = w.minor_count[x] + w.major_count[x];
    if (pieces >= 1 && pieces <= 2) m += 36 * pieces - 108;
    const int knights = w.piece_count[x][Knight];
    const int bishops = w.piece_count[x][Bishop];
    const int rooks = w.piece_count[x][Rook];
    m -= knights * (FullPhase - w.position->phase[x]);
    if (w.position->phase[x] > 12) m += (w.position->phase[x] - 12) * (w.position->phase[x] - 12);
    if (bishops >= 2) m += weight(personality.bishop_pair);
    // More than eight pawns is outside the model; never read past the table.
    const int a = PawnCountAdjust[std::min(w.piece_count[x][Pawn], 8)];
    m += (bishops * a) / 2 - knights * a + rooks * a;
    return m;
}

}  // namespace

ZAR_COUNTING_CLONES void prepare_eval_work(EvalWork& w, const Position& p) {
    w.position = &p;
    w.counted_set = 0;
    for (int c = 0; c < 2; ++c) {
        // The pieces of slots 1..15; the king's slot is never counted.
        const int shift = 16 * c;
        uint32_t counted = 0;
        for (PieceType t = Queen; t <= Pawn; ++t) {
            const uint32_t slots = (p.type_set[t] >> shift) & 0xFFFE;
            w.piece_count[c][t] = std::popcount(slots);
            w.piece_set[c][t] = slots << shift;
            counted |= slots;
        }
        w.counted_set |= counted << shift;
        w.major_count[c] = w.piece_count[c][Queen] + w.piece_count[c][Rook];
        w.minor_count[c] = w.piece_count[c][Bishop] + w.piece_count[c][Knight];
        w.major_set[c] = w.piece_set[c][Rook] | w.piece_set[c][Queen];
        w.bonus[c] = 0;
        w.penalty[c] = 0;
        w.passed_files[c] = 0;
        w.threat_top[c] = 0;
        w.threat_second[c] = 0;
        w.development[c] = 0;
        w.tropism[c] = 0;
        w.defence[c] = 0;
        w.king_attack[c] = 0;
    }
    fill_pawn_files(w);
}

namespace {

int evaluate_position(EvalWork& w, const Position& p) {
    const Colour s = p.side_to_move;
    const Colour o = p.other_side;
    // A set-up text without both kings is outside the model; every king term
    // below would read past the tables, so such a position scores 0.
    if (p.square_of[White][0] == OffBoard || p.square_of[Black][0] == OffBoard) return 0;

    // Trivial endings.
    const int ms = p.material[s];
    const int mo = p.material[o];
    const int total = ms + mo;
    if (total == 0 || total == SingleMinor) return 0;
    if (total == SinglePawn) return kpk_evaluate(p);
    if (total == TwoMinors && ms == mo) return 0;

    prepare_eval_work(w, p);
    // Two minors against a bare king: two knights cannot force mate; bishop
    // and knight can, unless the first engine's scoring (a draw) is asked for.
    if (total == TwoMinors && (w.piece_count[White][Knight] || w.piece_count[Black][Knight])) {
        const Colour strong = ms != 0 ? s : o;
        if (!w.bishop_knight_mates || w.piece_count[strong][Bishop] != 1) return 0;
        const int win = bishop_knight_win(w, p, strong);
        return strong == s ? win : -win;
    }

    const int ps = w.position->phase[s];
    const int po = w.position->phase[o];
    const int king_activity = weight(personality.king_activity);
    if (w.piece_count[White][Pawn] || w.piece_count[Black][Pawn]) {
        evaluate_pawns(w);
        evaluate_passers(w);
    } else if (ps + po < DrawishPhase && ps - po >= -3 && ps - po <= 3) {
        // Pawnless and nearly balanced: only king activity and the phase lead count.
        return (king_square_value(w, s) - king_square_value(w, o)) * king_activity +
               (ps - po) * PawnlessPhaseWeight;
    }

    int lead;
    if (ps == 0 && po == 0) {
        // Kings and pawns only.
        lead = (king_square_value(w, s) - king_square_value(w, o)) * king_activity + (ms - mo) +
               value_change(w, s) - value_change(w, o);
    } else {
        lead = adjusted_material(w, s) - adjusted_material(w, o);
        // The side ahead wants pawns kept and pieces traded.
        if (lead > po)
            lead += w.piece_count[s][Pawn] - po;
        else if (lead < -ps)
            lead += ps - w.piece_count[o][Pawn];

        evaluate_pieces(w);
        evaluate_king_safety(w);

        // King activity, worth more the less material the opponent has.
        const int ks = king_square_value(w, s) * king_activity;
        const int ko = king_square_value(w, o) * king_activity;
        lead += (ks - (po * ks) / FullPhase) - (ko - (ps * ko) / FullPhase);

        lead += SquareControlWeight * square_control(w, s);
    }

    const int score = lead + (w.bonus[s] - w.bonus[o]) - (w.penalty[s] - w.penalty[o]);

    // Drawishness: a lead without pawns and without a clear phase lead.
    if (ps + po < DrawishPhase) {
        if (score > 0 && ps - po < 4 && w.piece_count[s][Pawn] == 0) return score / 2;
        if (score < 0 && ps - po > -4 && w.piece_count[o][Pawn] == 0) return score / 2;
    }
    return score;
}

}  // namespace

int evaluate(const Position& p, EvalWork& w) {
    return std::clamp(evaluate_position(w, p), -MaxEvaluation, MaxEvaluation);
}

int evaluate_within(const Position& p, EvalWork& w, int alpha, int beta) {
    const Colour s = p.side_to_move, o = p.other_side;
    if (p.phase[s] + p.phase[o] >= DrawishPhase) {
        const int balance = p.material[s] - p.material[o];
        if (balance - LazyMargin >= beta) return balance - LazyMargin;
        if (balance + LazyMargin <= alpha) return balance + LazyMargin;
    }
    return evaluate(p, w);
}
