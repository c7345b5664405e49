#include "movegen/legality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "board/queries.h"
#include "movegen/notation.h"
#include "search/control.h"
#include "search/perft.h"
#include "tests/movegen/move_test_support.h"

namespace {

using move_test::find_move;
using move_test::setup;

TEST(Legality, PerftZeroCountsOneNode) {
    setup(start_fen);
    worker.search_stats.nodes = 10;
    EXPECT_EQ(perft(worker, 0), 1u);
    EXPECT_EQ(worker.search_stats.nodes, 11);
    EXPECT_EQ(perft(worker, -3), 1u);  // a negative depth counts as 0
    EXPECT_EQ(perft(worker, 2), 400u);
    EXPECT_EQ(worker.search_stats.nodes, 412);
}

TEST(Legality, NoLegalMove) {
    setup("7k/5Q2/6K1/8/8/8/8/8 b - -");  // stalemate
    EXPECT_EQ(in_check(position), 0);
    EXPECT_EQ(perft(worker, 1), 0u);
    setup("7k/6Q1/6K1/8/8/8/8/8 b - -");  // mate
    EXPECT_EQ(filter_legal(position, move_stack), 0);
    EXPECT_EQ(move_stack.list_size(position.ply), 0);
    EXPECT_EQ(perft(worker, 1), 0u);
}

TEST(Legality, PreTestThrowsOutUnrelatedSquares) {
    setup("4r2k/8/8/8/8/8/3P4/1N2K3 w - -");  // the rook on e8 checks
    ASSERT_EQ(in_check(position), 1);
    EXPECT_FALSE(may_resolve_check(position, find_move("b1a3")));  // no line, no knight jump
    EXPECT_TRUE(may_resolve_check(position, find_move("b1c3")));   // shares a diagonal (make_move decides)
    EXPECT_TRUE(may_resolve_check(position, find_move("e1f1")));   // king moves always pass
    EXPECT_FALSE(may_resolve_check(position, find_move("d2d3")));  // a knight jump away, not a capture
    EXPECT_EQ(filter_legal(position, move_stack), 3);                         // Kd1, Kf1, Kf2
}

TEST(Legality, UnderPromotingCaptureOfACheckingKnightCounts) {
    // The knight on f8 checks the king on e6; g7xf8 resolves it whatever the piece.
    setup("5n2/6P1/4K3/8/8/8/8/k7 w - -");
    ASSERT_EQ(in_check(position), 1);
    for (const char* text : {"g7f8q", "g7f8r", "g7f8b", "g7f8n"}) {
        const Move m = find_move(text);
        ASSERT_NE(m.kind, NoMove) << text;
        EXPECT_TRUE(may_resolve_check(position, m)) << text;
    }
    // g8 shares a diagonal with e6: tried, and refused by make_move.
    EXPECT_TRUE(may_resolve_check(position, find_move("g7g8q")));
    const int legal = filter_legal(position, move_stack);
    std::vector<std::string> kept = move_test::texts(move_test::current_list());
    EXPECT_EQ(static_cast<int>(kept.size()), legal);
    for (const char* text : {"g7f8q", "g7f8r", "g7f8b", "g7f8n"})
        EXPECT_NE(std::find(kept.begin(), kept.end(), text), kept.end()) << text;
    EXPECT_EQ(std::find(kept.begin(), kept.end(), "g7g8q"), kept.end());
    setup("5n2/6P1/4K3/8/8/8/8/k7 w - -");
    EXPECT_EQ(perft(worker, 1), static_cast<uint64_t>(legal));
}

}  // namespace
