#include "eval/pieces.h"

#include <gtest/gtest.h>

#include "tests/eval/eval_test_support.h"

namespace {

TEST(Pieces, StartPosition) {
    const PieceTerms t = piece_terms(start_fen);
    // Per side: queen shut in 60, two rooks and two bishops without room 4 x 15,
    // four undeveloped minors 4 x 7.
    for (Colour c : {White, Black}) {
        EXPECT_EQ(eval_work.development[c], 4);
        EXPECT_EQ(t.penalty[c], 60 + 60 + 28);
        // Queen 1, bishops 2 x 4, knights 2 x 4.
        EXPECT_EQ(t.bonus[c], 17);
        // Queen 12, rooks 2/2 and 6/2, bishops 12 + 12, knights 6 + 12.
        EXPECT_EQ(eval_work.defence[c], 58);
        EXPECT_EQ(eval_work.tropism[c], 0);
        EXPECT_EQ(eval_work.king_attack[c], 0);
    }
    EXPECT_EQ(piece_penalty_share(start_fen, White, {&Personality::undeveloped_minor}), 28);
}

TEST(Pieces, QueenOutRaisesTheDevelopmentCost) {
    const char* fen = "rnbqkbnr/pppppppp/8/8/3Q4/8/PPPPPPPP/RNB1KBNR w KQkq -";
    EXPECT_EQ(
        piece_penalty_share(fen, White,
                            {&Personality::undeveloped_minor, &Personality::queen_out_development}),
        44);
    EXPECT_EQ(
        piece_penalty_share(fen, Black,
                            {&Personality::undeveloped_minor, &Personality::queen_out_development}),
        28);
}

struct ShareCase {
    const char* name;
    const char* fen;
    Colour colour;
    PersonalityField weight;
    int share;
};

const ShareCase share_cases[] = {
    {"rook_open_file", "4k3/8/8/8/8/8/8/3RK3 w - -", White, &Personality::rook_open_file, -15},
    {"rook_half_open_file", "4k3/8/8/3p4/8/8/8/3RK3 w - -", White,
     &Personality::rook_half_open_file, -10},
    {"half_open_is_not_open", "4k3/8/8/3p4/8/8/8/3RK3 w - -", White, &Personality::rook_open_file,
     0},
    {"rook_shut_in", "4k3/8/8/8/8/8/7P/6KR w - -", White, &Personality::rook_shut_in, 40},
    {"open_rook_not_shut_in", "4k3/8/8/8/8/8/8/6KR w - -", White, &Personality::rook_shut_in, 0},
    {"open_rook_beside_king", "4k3/8/8/8/8/8/8/6KR w - -", White, &Personality::rook_open_file,
     -15},
    {"black_rook_shut_in", "6kr/7p/8/8/8/8/8/4K3 w - -", Black, &Personality::rook_shut_in, 40},
    // Black reads the corner table mirrored: a rook on f1 is far from its king on g8.
    {"black_rook_far_from_king", "6k1/5ppp/8/8/8/K7/P7/5r2 w - -", Black,
     &Personality::rook_shut_in, 0},
    {"rook_seventh", "4k3/R7/8/8/8/8/8/4K3 w - -", Black, &Personality::rook_seventh, 30},
    {"rook_no_room", "4k3/8/8/8/8/8/PP6/RN2K3 w - -", White, &Personality::rook_no_room, 15},
    {"bishop_trapped", "4k3/B1p5/1p6/8/8/8/8/4K3 w - -", White, &Personality::bishop_trapped, 100},
    {"bishop_trap_needs_defender", "4k3/B7/1p6/8/8/8/8/4K3 w - -", White,
     &Personality::bishop_trapped, 0},
    {"bishop_no_room", "4k3/8/8/8/8/8/1P1P4/2B1K3 w - -", White, &Personality::bishop_no_room, 15},
    {"two_threats", "4k3/8/6p1/1n5R/3Q4/4P3/8/4K3 w - -", White, &Personality::threat_multiple,
     200},
    {"threats_of_the_side_not_to_move", "4k3/8/6p1/1n5R/3Q4/4P3/8/4K3 b - -", White,
     &Personality::threat_multiple, 0},
    {"check_is_a_threat", "4k3/8/8/8/4r3/8/8/4K3 w - -", White, &Personality::threat_single, 20},
};

class PieceWeights : public ::testing::TestWithParam<ShareCase> {};

TEST_P(PieceWeights, ShareOfPenalty) {
    const ShareCase& c = GetParam();
    EXPECT_EQ(piece_penalty_share(c.fen, c.colour, {c.weight}), c.share);
}

INSTANTIATE_TEST_SUITE_P(Cases, PieceWeights, ::testing::ValuesIn(share_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pieces, RookDefendedByRookEarnsBonus) {
    // The rooks on a1 and d1 defend each other: 5 each.
    const char* fen = "4k3/8/8/8/8/8/8/R2R2K1 w - -";
    const int with = piece_terms(fen).bonus[White];
    ZeroedWeights zero({&Personality::rook_defends});
    EXPECT_EQ(with - piece_terms(fen).bonus[White], 10);
}

TEST(Pieces, TwoThreatsCostTheSecondHighest) {
    piece_terms("4k3/8/6p1/1n5R/3Q4/4P3/8/4K3 w - -");
    // The defended queen attacked by a knight 6, the undefended rook 5.
    EXPECT_EQ(eval_work.threat_top[White], 6);
    EXPECT_EQ(eval_work.threat_second[White], 5);
}

TEST(Pieces, CheckAsTheOnlyThreat) {
    const PieceTerms t = piece_terms("4k3/8/8/8/4r3/8/8/4K3 w - -");
    EXPECT_EQ(eval_work.threat_top[White], 10);
    EXPECT_EQ(t.penalty[White], 20 + 10);
}

TEST(Pieces, KnightOutpost) {
    // d6 with no Black pawn able to come to c7 or e7: 18, and 9 more defended by c5.
    EXPECT_EQ(piece_terms("7k/8/3N4/2P5/8/8/8/4K3 w - -").penalty[Black], 18 + 9);
    EXPECT_EQ(piece_terms("7k/8/3N4/8/8/8/8/4K3 w - -").penalty[Black], 18);
    EXPECT_EQ(piece_terms("7k/2p5/3N4/2P5/8/8/8/4K3 w - -").penalty[Black], 0);
    // Black's knight on d3 is the mirror image.
    EXPECT_EQ(piece_terms("4k3/8/8/8/8/3n4/8/7K b - -").penalty[White], 18);
}

TEST(Pieces, TrappedQueen) {
    // The a1 queen's only way out is b1, which the h7 bishop watches; from h8
    // the bishop stops at b2 and b1 is safe.
    const char* trapped = "4k3/7b/8/8/8/8/PP6/Q1K5 w - -";
    const char* free = "4k2b/8/8/8/8/8/PP6/Q1K5 w - -";
    EXPECT_EQ(piece_terms(trapped).penalty[White] - piece_terms(free).penalty[White], 60);
}

TEST(Pieces, BadBishop) {
    // The d4 pawn's centre weight 5 hampers the bishop on its square colour (c1),
    // not the other one (d1).
    const int same = piece_terms("4k3/8/8/8/3P4/8/8/2B1K3 w - -").penalty[White];
    const int other = piece_terms("4k3/8/8/8/3P4/8/8/3BK3 w - -").penalty[White];
    EXPECT_EQ(same - other, 5);
}

}  // namespace
