#include "eval/evaluate.h"

#include <algorithm>

#include "board/position.h"
#include "board/tables.h"
#include "eval/eval_work.h"
#include "eval/king_safety.h"
#include "eval/kpk.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/weight.h"
#include "shell/personality.h"

namespace {

// Knights like closed positions, rooks and bishops open ones: the material of
// each is corrected by the owner's pawn count (0..8).
constexpr int pawn_count_adjust[9] = {18, 15, 9, 3, 0, -3, -9, -15, -18};

constexpr int square_control_weight = 3;
constexpr int pawnless_phase_weight = 50;
// Phase of a full side; the king counts more the less the opponent has.
constexpr int full_phase = 34;
// Below this total phase a side without pawns can hardly convert a lead.
constexpr int drawish_phase = 17;

// Static values stay below the mate scores: a side with many promoted queens,
// or a personality of absurd weights, must not look like a mate to the search.
constexpr int max_evaluation = MateThreshold - 1;

// Material sums of the recognised endings (kings are worth nothing).
constexpr int single_minor = 325;
constexpr int single_pawn = 100;
constexpr int two_minors = 650;

int king_square_value(Colour c) { return piece_square[King][c][position.square_of[c][0]]; }

int adjusted_material(Colour x) {
    const EvalWork& w = eval_work;
    int m = position.material[x];
    const int pieces = w.minor_count[x] + w.major_count[x];
    if (pieces >= 1 && pieces <= 2) m += 36 * pieces - 108;
    const int knights = w.piece_count[x][Knight];
    const int bishops = w.piece_count[x][Bishop];
    const int rooks = w.piece_count[x][Rook];
    m -= knights * (full_phase - phase[x]);
    if (phase[x] > 12) m += (phase[x] - 12) * (phase[x] - 12);
    if (bishops >= 2) m += weight(personality.bishop_pair);
    // More than eight pawns is outside the model; never read past the table.
    const int a = pawn_count_adjust[std::min(w.piece_count[x][Pawn], 8)];
    m += (bishops * a) / 2 - knights * a + rooks * a;
    return m;
}

// Per square, the side whose cheapest attacker type the other side lacks
// controls it: +1 for s, -1 for the opponent. Kings are not compared.
int square_control(Colour s) {
    constexpr PieceType order[5] = {Pawn, Knight, Bishop, Rook, Queen};
    const EvalWork& w = eval_work;
    const Colour o = s ^ 1;
    int sum = 0;
    for (Square sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) {
            sq += 7;
            continue;
        }
        const AttackSet a = position.attacks[sq];
        if (a == 0) continue;
        for (PieceType t : order) {
            const bool mine = (a & w.piece_set[s][t]) != 0;
            const bool theirs = (a & w.piece_set[o][t]) != 0;
            if (mine != theirs) {
                sum += mine ? 1 : -1;
                break;
            }
        }
    }
    return sum;
}

}  // namespace

void prepare_eval_work() {
    EvalWork& w = eval_work;
    const Position& p = position;
    for (int c = 0; c < 2; ++c) {
        for (PieceType t = Queen; t <= Pawn; ++t) {
            w.piece_count[c][t] = 0;
            w.piece_set[c][t] = 0;
        }
        for (PieceId id = 1; id < 16; ++id) {
            const Square sq = p.square_of[c][id];
            if (sq == OffBoard) continue;
            const PieceType t = p.board[sq].type;
            if (t == King || t == Empty) continue;
            ++w.piece_count[c][t];
            w.piece_set[c][t] |= piece_bit(c, id);
        }
        w.major_count[c] = w.piece_count[c][Queen] + w.piece_count[c][Rook];
        w.minor_count[c] = w.piece_count[c][Bishop] + w.piece_count[c][Knight];
        w.minor_set[c] = w.piece_set[c][Bishop] | w.piece_set[c][Knight];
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
    for (int i = 0; i < 10; ++i) {
        w.white_rear[i] = 0;
        w.black_front[i] = 0;
        w.black_rear[i] = 7;
        w.white_front[i] = 7;
    }
}

namespace {

int evaluate_position() {
    const Position& p = position;
    const Colour s = side_to_move;
    const Colour o = other_side;
    // A set-up text without both kings is outside the model; every king term
    // below would read past the tables, so such a position scores 0.
    if (p.square_of[White][0] == OffBoard || p.square_of[Black][0] == OffBoard) return 0;

    // Trivial endings.
    const int ms = p.material[s];
    const int mo = p.material[o];
    const int total = ms + mo;
    if (total == 0 || total == single_minor) return 0;
    if (total == single_pawn) return kpk_evaluate();
    if (total == two_minors && ms == mo) return 0;

    prepare_eval_work();
    const EvalWork& w = eval_work;
    // Two minors against a bare king cannot force mate unless they are bishops.
    if (total == two_minors && (w.piece_count[White][Knight] || w.piece_count[Black][Knight]))
        return 0;

    const int ps = phase[s];
    const int po = phase[o];
    const int king_activity = weight(personality.king_activity);
    if (w.piece_count[White][Pawn] || w.piece_count[Black][Pawn]) {
        evaluate_pawns();
        evaluate_passers();
    } else if (ps + po < drawish_phase && ps - po >= -3 && ps - po <= 3) {
        // Pawnless and nearly balanced: only king activity and the phase lead count.
        return (king_square_value(s) - king_square_value(o)) * king_activity +
               (ps - po) * pawnless_phase_weight;
    }

    int lead;
    if (ps == 0 && po == 0) {
        // Kings and pawns only.
        lead = (king_square_value(s) - king_square_value(o)) * king_activity + (ms - mo);
    } else {
        lead = adjusted_material(s) - adjusted_material(o);
        // The side ahead wants pawns kept and pieces traded.
        if (lead > po)
            lead += w.piece_count[s][Pawn] - po;
        else if (lead < -ps)
            lead += ps - w.piece_count[o][Pawn];

        evaluate_pieces();
        evaluate_king_safety();

        // King activity, worth more the less material the opponent has.
        const int ks = king_square_value(s) * king_activity;
        const int ko = king_square_value(o) * king_activity;
        lead += (ks - (po * ks) / full_phase) - (ko - (ps * ko) / full_phase);

        lead += square_control_weight * square_control(s);
    }

    const int score = lead + (w.bonus[s] - w.bonus[o]) - (w.penalty[s] - w.penalty[o]);

    // Drawishness: a lead without pawns and without a clear phase lead.
    if (ps + po < drawish_phase) {
        if (score > 0 && ps - po < 4 && w.piece_count[s][Pawn] == 0) return score / 2;
        if (score < 0 && ps - po > -4 && w.piece_count[o][Pawn] == 0) return score / 2;
    }
    return score;
}

}  // namespace

int evaluate() { return std::clamp(evaluate_position(), -max_evaluation, max_evaluation); }
