#include "eval/evaluate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "board/position.h"
#include "board/tables.h"
#include "core/personality.h"
#include "eval/eval_work.h"
#include "eval/king_safety.h"
#include "eval/kpk.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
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

int king_square_value(EvalWork& w, Colour c) {
    return piece_square[King][c][w.position->square_of[c][0]];
}

int adjusted_material(EvalWork& w, Colour x) {
    int m = w.position->material[x];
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

// Per square, the side whose cheapest attacker type the other side lacks
// controls it: +1 for s, -1 for the opponent. Kings are not compared.
//
// The attack word of a square is turned into the two sides' attacker-type
// masks (bit 0 pawn .. bit 4 queen, White in bits 0-4, Black in bits 5-9)
// through one table per byte of the word, and the pair of masks into the
// verdict through a second table. The byte tables depend only on which type
// each piece id holds, so they are rebuilt only when that changes.
constexpr int control_order_bit(PieceType t) {
    return t == Pawn ? 0 : t == Knight ? 1 : t == Bishop ? 2 : t == Rook ? 3 : 4;
}
// The counted types in control order.
constexpr PieceType ControlTypes[5] = {Pawn, Knight, Bishop, Rook, Queen};

// White's verdict for a pair of type masks: the first type (in the order
// pawn, knight, bishop, rook, queen) only one side has decides.
constexpr std::array<int8_t, 1024> make_control_verdict() {
    std::array<int8_t, 1024> t{};
    for (int i = 0; i < 1024; ++i) {
        const int white = i & 31, black = i >> 5;
        const int differ = white ^ black;
        if (differ == 0) continue;
        t[i] = (white & differ & -differ) ? 1 : -1;
    }
    return t;
}
constexpr std::array<int8_t, 1024> control_verdict = make_control_verdict();

void build_control_bytes(EvalWork& w, Colour c) {
    const AttackSet* built = w.control.built[c];
    for (int half = 0; half < 2; ++half) {
        uint16_t* table = w.control.byte_masks[2 * c + half];
        table[0] = 0;
        for (int v = 1; v < 256; ++v) {
            const AttackSet piece = AttackSet{1} << (16 * c + 8 * half + __builtin_ctz(v));
            uint16_t bit = 0;
            for (int order = 0; order < 5; ++order)
                if (built[ControlTypes[order]] & piece)
                    bit = static_cast<uint16_t>(1u << (order + 5 * c));
            table[v] = static_cast<uint16_t>(table[v & (v - 1)] | bit);
        }
    }
}

int square_control(EvalWork& w, Colour s) {
    // Only the ids that hold a counted piece must agree with the tables:
    // the attack words are masked to those pieces.
    AttackSet stale = 0;
    for (Colour c = White; c <= Black; ++c)
        for (PieceType t = Queen; t <= Pawn; ++t)
            stale |= w.piece_set[c][t] & ~w.control.built[c][t];
    if (stale) {
        for (Colour c = White; c <= Black; ++c) {
            const AttackSet half = EnemyBits[c ^ 1];
            if ((stale & half) == 0) continue;
            const AttackSet held = w.counted_set & half;
            for (PieceType t = Queen; t <= Pawn; ++t)
                w.control.built[c][t] = (w.control.built[c][t] & ~held) | w.piece_set[c][t];
            build_control_bytes(w, c);
        }
    }
    const AttackSet counted = w.counted_set;
    const auto& bytes = w.control.byte_masks;
    const AttackSet* const attacks = w.position->attacks;
    // A square only one side attacks goes to that side whatever the types;
    // only the contested squares need the tables. The first pass sums the
    // others and marks the contested ones, bit 8 * row + file.
    int sum = 0;
    uint64_t contested = 0;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi32(static_cast<int>(counted));
    const __m128i zero = _mm_setzero_si128();
    const __m128i white_half = _mm_set1_epi32(0xFFFF);
    __m128i total = zero;
    // One rank a pass, its two halves side by side.
    for (int row = 0; row < 8; ++row) {
        const __m128i* const rank = reinterpret_cast<const __m128i*>(attacks + 16 * row);
        const __m128i a = _mm_and_si128(_mm_loadu_si128(rank), mask);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(rank + 1), mask);
        // All ones where a side has no attacker.
        const __m128i no_white_a = _mm_cmpeq_epi32(_mm_and_si128(a, white_half), zero);
        const __m128i no_black_a = _mm_cmpeq_epi32(_mm_srli_epi32(a, 16), zero);
        const __m128i no_white_b = _mm_cmpeq_epi32(_mm_and_si128(b, white_half), zero);
        const __m128i no_black_b = _mm_cmpeq_epi32(_mm_srli_epi32(b, 16), zero);
        // White present less black present, as (1 + no_white) - (1 + no_black).
        total = _mm_add_epi32(total, _mm_sub_epi32(no_white_a, no_black_a));
        total = _mm_add_epi32(total, _mm_sub_epi32(no_white_b, no_black_b));
        const int open = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(no_white_a, no_black_a))) |
                         _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(no_white_b, no_black_b)))
                             << 4;
        contested |= static_cast<uint64_t>(~open & 255) << (8 * row);
    }
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, 0x4E));
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, 0xB1));
    sum = _mm_cvtsi128_si32(total);
#else
    for (int i = 0; i < 64; ++i) {
        const AttackSet a = attacks[16 * (i >> 3) + (i & 7)] & counted;
        const bool white = (a & 0xFFFF) != 0, black = (a >> 16) != 0;
        sum += static_cast<int>(white) - static_cast<int>(black);
        contested |= static_cast<uint64_t>(white && black) << i;
    }
#endif
    for (; contested; contested &= contested - 1) {
        const int i = __builtin_ctzll(contested);
        const AttackSet a = attacks[16 * (i >> 3) + (i & 7)] & counted;
        sum += control_verdict[bytes[0][a & 255] | bytes[1][(a >> 8) & 255] |
                               bytes[2][(a >> 16) & 255] | bytes[3][a >> 24]];
    }
    return s == White ? sum : -sum;
}

}  // namespace

namespace {

// Set bits of a 16-bit word, by byte.
constexpr std::array<uint8_t, 256> make_byte_counts() {
    std::array<uint8_t, 256> t{};
    for (int i = 1; i < 256; ++i) t[i] = static_cast<uint8_t>(t[i >> 1] + (i & 1));
    return t;
}
constexpr std::array<uint8_t, 256> byte_counts = make_byte_counts();
inline int count_of(uint32_t slots) { return byte_counts[slots & 255] + byte_counts[slots >> 8]; }

}  // namespace

void prepare_eval_work(EvalWork& w, const Position& p) {
    w.position = &p;
    w.counted_set = 0;
    for (int c = 0; c < 2; ++c) {
        // The pieces of slots 1..15; the king's slot is never counted.
        const int shift = 16 * c;
        uint32_t counted = 0;
        for (PieceType t = Queen; t <= Pawn; ++t) {
            const uint32_t slots = (p.type_set[t] >> shift) & 0xFFFE;
            w.piece_count[c][t] = count_of(slots);
            w.piece_set[c][t] = slots << shift;
            counted |= slots;
        }
        w.counted_set |= counted << shift;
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
        w.pawn_rear[White][i] = 0;
        w.pawn_front[Black][i] = 0;
        w.pawn_rear[Black][i] = 7;
        w.pawn_front[White][i] = 7;
    }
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
    // Two minors against a bare king cannot force mate unless they are bishops.
    if (total == TwoMinors && (w.piece_count[White][Knight] || w.piece_count[Black][Knight]))
        return 0;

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
        lead = (king_square_value(w, s) - king_square_value(w, o)) * king_activity + (ms - mo);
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
