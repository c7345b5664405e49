#include "board/tables.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

class TablesTest : public ::testing::Test {
   protected:
    void SetUp() override { ensure_tables(); }
};

TEST_F(TablesTest, KeysAreDrawnInOrder) {
    EXPECT_EQ(KeySource[0], 0x4f22b9f9e18711a6ull);
    EXPECT_EQ(KeySource[3], 0xd5f4bec2d9e684b4ull);
    EXPECT_EQ(key_source_next, 912);
    EXPECT_EQ(zobrist_castle[0], KeySource[0]);
    EXPECT_EQ(zobrist_ep[0], KeySource[16]);
    EXPECT_EQ(zobrist_piece[White][King][0x00], KeySource[144]);
    EXPECT_EQ(zobrist_piece[Black][Pawn][0x77], KeySource[145]);
    EXPECT_EQ(zobrist_piece[Black][King][0x00], KeySource[911]);
    EXPECT_EQ(zobrist_piece[White][Pawn][0x77], KeySource[910]);
}

TEST_F(TablesTest, SquareRelationAndDistance) {
    struct Case {
        Square from, to;
        int relation, dist;
    };
    const Case cases[] = {
        {0x70, 0x07, 1, 7},  // a1-h8 diagonal
        {0x71, 0x52, 2, 2},  // b1-c3 knight step
        {0x70, 0x61, 1, 1},  // a1-b2
        {0x70, 0x62, 2, 2},  // a1-c2 knight step
        {0x70, 0x41, 0, 3},  // a1-b4
        {0x44, 0x44, 0, 0},  // e4-e4
        {0x74, 0x04, 1, 7},  // e1-e8 file
        {0x00, 0x07, 1, 7},  // a8-h8 rank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relation_of(c.from, c.to), c.relation) << c.from << " " << c.to;
        EXPECT_EQ(relation_of(c.to, c.from), c.relation) << c.from << " " << c.to;
        EXPECT_EQ(distance_between(c.from, c.to), c.dist) << c.from << " " << c.to;
    }
}

TEST_F(TablesTest, QuadraticScale) {
    const int expected[][2] = {{0, 0}, {1, 1}, {7, 7}, {8, 9}, {100, 200}, {200, 600}, {255, 905}};
    for (const auto& e : expected) EXPECT_EQ(quadratic_scale[e[0]], e[1]) << e[0];
}

TEST_F(TablesTest, PieceSquareExamplesAndMirror) {
    EXPECT_EQ(piece_square[Knight][White][0x00], 1);   // a8
    EXPECT_EQ(piece_square[Knight][White][0x43], 18);  // d4
    EXPECT_EQ(piece_square[Knight][White][0x33], 19);  // d5
    EXPECT_EQ(piece_square[Bishop][White][0x70], 2);   // a1
    EXPECT_EQ(piece_square[Queen][Black][0x43], 6);    // d4
    EXPECT_EQ(piece_square[Pawn][White][0x63], -7);    // d2
    EXPECT_EQ(piece_square[Rook][Black][0x01], 1);     // b8 mirrors b1
    // The white value of every square equals the black value of its mirror.
    for (int t = 0; t < 6; ++t) {
        for (int sq = 0; sq < 128; ++sq) {
            if (on_board(sq)) {
                EXPECT_EQ(piece_square[t][White][sq], piece_square[t][Black][sq ^ 0x70]);
            }
        }
    }
}

TEST_F(TablesTest, StartUpIsSilent) { EXPECT_EQ(ensure_tables(), ""); }

}  // namespace
