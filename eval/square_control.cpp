#include "eval/square_control.h"

#include <array>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "board/position.h"

namespace {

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

}  // namespace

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
