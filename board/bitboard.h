// Square sets of 64 bits beside the attack words: bit 8 * row + file of a
// square (a8 is bit 0, h1 bit 63), the leaper targets and the slider
// attacks through magic multiplication.
#pragma once

#include <bit>
#include <cstdint>

#include "board/types.h"

using Bitboard = uint64_t;

constexpr int bb_index(Square sq) { return (sq + (sq & 7)) >> 1; }
constexpr Square bb_square(int index) { return index + (index & ~7); }
// By 0x88 square, its bit; zero off the board. A load is cheaper than the
// index arithmetic on the paths make_move and unmake_move take.
constexpr auto make_square_bits() {
    struct Bits {
        Bitboard of[128];
    } t{};
    for (Square sq = 0; sq < 128; ++sq)
        if (on_board(sq)) t.of[sq] = Bitboard{1} << bb_index(sq);
    return t;
}
inline constexpr auto SquareBits = make_square_bits();
constexpr Bitboard square_bb(Square sq) { return SquareBits.of[sq]; }
inline int bb_count(Bitboard b) { return std::popcount(b); }
// The x86-64 baseline has no population-count instruction, so std::popcount
// is a library call there. A function whose work is mostly counting is
// marked with this to get a second body built for processors that have the
// instruction, chosen once when the program is loaded.
// GCC's form only: Clang calls such a function by another name, which
// callers in other files see only when every declaration is marked too (and
// Clang inlines its own count without the instruction). ThreadSanitizer's
// build keeps one body: the loader runs the function that chooses before
// that runtime is set up, and the instrumented chooser crashes.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__POPCNT__) && !defined(__SANITIZE_THREAD__)
#define ZAR_COUNTING_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define ZAR_COUNTING_CLONES
#endif
inline int bb_first(Bitboard b) { return std::countr_zero(b); }

// Targets of a knight and of a king on a square, and the squares a pawn of
// each colour captures on, by bit index.
struct LeaperTargets {
    Bitboard knight[64];
    Bitboard king[64];
    Bitboard pawn[2][64];
};
extern const LeaperTargets LeaperTable;

// One square's magic entry: the relevant blockers, the multiplier, the shift
// and where its attack sets start in the shared array.
struct Magic {
    Bitboard mask;
    Bitboard multiplier;
    uint32_t shift;
    uint32_t offset;
};
struct SliderTables {
    Magic rook[64];
    Magic bishop[64];
    Bitboard attacks[102400 + 5248];
};
extern const SliderTables& slider_tables;

inline Bitboard magic_attacks(const Magic& m, Bitboard occupied) {
    return slider_tables.attacks[m.offset + (((occupied & m.mask) * m.multiplier) >> m.shift)];
}
inline Bitboard rook_attacks(int index, Bitboard occupied) {
    return magic_attacks(slider_tables.rook[index], occupied);
}
inline Bitboard bishop_attacks(int index, Bitboard occupied) {
    return magic_attacks(slider_tables.bishop[index], occupied);
}
inline Bitboard queen_attacks(int index, Bitboard occupied) {
    return rook_attacks(index, occupied) | bishop_attacks(index, occupied);
}

// Rook steps are Directions[4 .. 8), bishop steps Directions[0 .. 4).
constexpr int RookFirst = 4, RookLast = 8, BishopFirst = 0, BishopLast = 4;
// The attacks of a slider with the steps of Directions[first .. last), walked
// square by square: what the magic tables are built from and checked against.
Bitboard walked_slider_attacks(int index, Bitboard occupied, int first, int last);
// The blockers that matter to such a slider: its lines without their last squares.
Bitboard slider_mask(int index, int first, int last);

// The multipliers, found once by tools/make_magics and committed.
extern const Bitboard RookMultipliers[64];
extern const Bitboard BishopMultipliers[64];
