#include "board/bitboard.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The magic tables against the square-by-square walk, on every square with
// random blockers of several densities (the walk is the reference).
TEST(Bitboard, MagicAttacksMatchTheWalk) {
    std::mt19937_64 random(20261225);
    for (int index = 0; index < 64; ++index) {
        for (int trial = 0; trial < 300; ++trial) {
            Bitboard occupied = random();
            for (int thin = 0; thin < trial % 4; ++thin) occupied &= random();
            ASSERT_EQ(rook_attacks(index, occupied),
                      walked_slider_attacks(index, occupied, RookFirst, RookLast))
                << index << " " << occupied;
            ASSERT_EQ(bishop_attacks(index, occupied),
                      walked_slider_attacks(index, occupied, BishopFirst, BishopLast))
                << index << " " << occupied;
        }
    }
}

TEST(Bitboard, SquareNumberingAndFixedCases) {
    EXPECT_EQ(bb_index(0x00), 0);   // a8
    EXPECT_EQ(bb_index(0x77), 63);  // h1
    EXPECT_EQ(bb_square(bb_index(0x34)), 0x34);
    // a1 rook, blocker on a4: a2 a3 a4 and the first rank.
    const int a1 = bb_index(0x70);
    EXPECT_EQ(rook_attacks(a1, square_bb(0x40)),
              square_bb(0x60) | square_bb(0x50) | square_bb(0x40) | (Bitboard{0xFE} << 56));
    EXPECT_EQ(bb_count(LeaperTable.knight[bb_index(0x00)]), 2);
    EXPECT_EQ(bb_count(LeaperTable.king[bb_index(0x34)]), 8);
    // White pawns capture towards the eighth rank; none from it.
    EXPECT_EQ(LeaperTable.pawn[White][bb_index(0x64)], square_bb(0x53) | square_bb(0x55));
    EXPECT_EQ(LeaperTable.pawn[White][bb_index(0x04)], 0u);
    EXPECT_EQ(LeaperTable.pawn[Black][bb_index(0x10)], square_bb(0x21));
}

}  // namespace
