#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/tables.h"
#include "movegen/generate.h"
#include "tests/movegen/move_test_support.h"

namespace {

using move_test::setup;
using move_test::sq;
using Texts = std::vector<std::string>;

Texts capture_texts() {
    generate_captures(position, move_stack, worker.history);
    return move_test::texts(move_test::current_list());
}

int gain(PieceType t, const char* from, const char* to) {
    return piece_square[t][White][sq(to)] - piece_square[t][White][sq(from)];
}

TEST(Captures, QuietPositionGivesNothing) {
    setup(start_fen);
    EXPECT_EQ(capture_texts(), Texts{});
}

TEST(Captures, PromotionStepThenCapturePromotionToAQueenOnly) {
    setup("1n2k3/P7/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(capture_texts(), (Texts{"a7a8q", "a7b8q"}));
    const std::vector<Move> list = move_test::current_list();
    EXPECT_EQ(list[0].kind, PromoteQueen);
    EXPECT_EQ(list[0].score, 1025 + gain(Pawn, "a7", "a8"));
    EXPECT_EQ(list[1].kind, CapturePromoteQueen);
    EXPECT_EQ(list[1].score, 1025 + 325 + gain(Pawn, "a7", "b8"));
}

TEST(Captures, KingTakesOnlyUndefendedPieces) {
    setup("4k3/8/8/8/8/2b5/3p4/4K3 w - -");  // d2 is covered by the bishop
    EXPECT_EQ(capture_texts(), Texts{});
    setup("4k3/8/8/8/8/8/3p4/4K3 w - -");
    EXPECT_EQ(capture_texts(), Texts{"e1d2"});
}

TEST(Captures, CastlingIsIncluded) {
    setup("4k3/8/8/8/8/8/8/R3K2R w KQ -");
    EXPECT_EQ(capture_texts(), (Texts{"e1g1", "e1c1"}));
    EXPECT_EQ(move_test::current_list()[0].score, 20 + gain(King, "e1", "g1"));
}

TEST(Captures, Bonuses) {
    struct Case {
        const char* fen;
        const char* move;
        PieceType piece;
        int bonus;
    };
    const Case cases[] = {
        // Queen on an attacked square takes an undefended rook: 150 + 500 + 90.
        {"4k3/8/8/1r1Q4/4p3/8/8/4K3 w - -", "d5b5", Queen, 740},
        // A defended target costs the capturing piece's value.
        {"4k3/8/2p5/1r1Q4/8/8/8/4K3 w - -", "d5b5", Queen, 150 + 500 + 90 - 975},
        {"4k3/8/8/1b1R4/8/8/8/4K3 w - -", "d5b5", Rook, 475},  // a safe rook adds nothing
        {"4k3/8/8/1r1R4/8/8/8/4K3 w - -", "d5b5", Rook, 690},  // the rook is attacked back
        {"4k3/8/8/2n5/8/4B3/8/4K3 w - -", "e3c5", Bishop, 475},
        {"4k3/8/8/8/3p4/8/4N3/4K3 w - -", "e2d4", Knight, 250},
        // Pawn captures: no rank bonus; a defended victim is worth 100 less.
        {"4k3/8/8/8/3p4/4P3/8/4K3 w - -", "e3d4", Pawn, 250},
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - -", "e4d5", Pawn, 150},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", Pawn, 250},
        {"4k3/2b5/8/3pP3/8/8/8/4K3 w - d6", "e5d6", Pawn, 150},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        generate_captures(position, move_stack, worker.history);
        const Move m = move_test::find_move(c.move);
        ASSERT_NE(m.kind, NoMove) << c.fen;
        EXPECT_EQ(m.score, c.bonus + gain(c.piece, c.move, c.move + 2)) << c.fen;
    }
}

}  // namespace
