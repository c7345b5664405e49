#include "board/see.h"

#include <gtest/gtest.h>

#include "tests/movegen/move_test_support.h"

namespace {

using move_test::find_move;
using move_test::setup;

// Exchanges worked out by hand: each line of captures, and where a side
// does better to stop.
TEST(StaticExchange, MatchesHandWorkedExchanges) {
    struct Case {
        const char* fen;
        const char* move;
        int value;
    };
    const Case cases[] = {
        // A pawn nobody defends.
        {"4k3/8/8/3p4/8/8/8/3RK3 w - -", "d1d5", 100},
        // Defended by a pawn: the rook is lost for it.
        {"4k3/8/4p3/3p4/8/8/8/3RK3 w - -", "d1d5", 100 - 500},
        // Pawn takes a defended knight.
        {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - -", "e4d5", 325 - 100},
        // The queen behind the bishop joins in: bishop for two pawns.
        {"4k3/8/5p2/4p3/8/2B5/1Q6/4K3 w - -", "c3e5", 200 - 325},
        // Doubled rooks on both sides: the first capture costs the rook.
        {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - -", "d2d5", 100 - 500},
        // The king may not take back where the queen behind the rook attacks.
        {"8/8/4k3/3p4/8/8/3R4/3QK3 w - -", "d2d5", 100},
        // Without the queen it may.
        {"8/8/4k3/3p4/8/8/3R4/4K3 w - -", "d2d5", 100 - 500},
        // En passant takes a pawn.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", 100},
        // A promotion gains the new piece less the pawn; taken back, the queen is lost.
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a7a8q", 975 - 100},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7a8q", 500 + 975 - 100},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - -", "a7a8q", 975 - 100 - 975},
        // A quiet move onto an attacked square loses the piece.
        {"4k3/8/8/8/1p6/8/8/3NK3 w - -", "d1c3", -325},
        // Black to move: the knight takes a pawn the queen defends.
        {"4k3/8/8/4n3/8/3P4/8/3QK3 b - -", "e5d3", 100 - 325},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        const Move m = find_move(c.move);
        ASSERT_EQ(move_test::text_of(m), c.move) << c.fen;
        EXPECT_EQ(see(position, m), c.value) << c.fen << " " << c.move;
    }
}

}  // namespace
