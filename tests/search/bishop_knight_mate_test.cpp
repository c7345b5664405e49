// King, bishop and knight against a bare king: the engine, playing both
// sides, mates within the fifty-move rule from starts far from any mate.
#include <gtest/gtest.h>

#include <string>

#include "board/make_move.h"
#include "board/queries.h"
#include "search/hash_table.h"
#include "tests/search/search_fixture.h"

namespace {

using search_test::NoTimeLimit;

// The legal moves of the game position's list at ply 1.
int legal_moves_of_game() {
    Position& p = game.position;
    int legal = 0;
    for (Move* m = move_stack.list_begin(1); m != move_stack.list_end_of(1); ++m) {
        if (!make_move(p, *m)) continue;
        unmake_move(p);
        ++legal;
    }
    return legal;
}

class BishopKnightMate : public search_test::SearchTest,
                         public ::testing::WithParamInterface<const char*> {};

// White has the pieces in every start; the bare king stands in the middle,
// in a corner the bishop cannot cover, or far from the attackers.
TEST_P(BishopKnightMate, TheEngineMatesItselfWithinFiftyMoves) {
    // The games depend on the table's size, which other tests change.
    tt_resize(game.table, 0x3FFFF);
    test_engine().set_position(GetParam());
    ASSERT_FALSE(game.search.classic);
    // A node budget rather than a depth, so that a search that reaches
    // further on the same nodes is held to the same test.
    game.search.search_limits.nodes = 100000;
    int plies = 0;
    bool mated = false;
    for (; plies <= 100 && !mated; ++plies) {
        if (legal_moves_of_game() == 0) {
            mated = in_check(game.position);
            break;
        }
        testing::internal::CaptureStdout();
        const Move answer = think(game.search, worker, game.position, NoTimeLimit, 0, 59, nullptr);
        testing::internal::GetCapturedStdout();
        if (!test_engine().play_move(answer)) break;
    }
    game.search.search_limits.nodes = 0;
    EXPECT_TRUE(mated) << "no mate after " << plies << " plies from " << GetParam();
    EXPECT_EQ(game.position.side_to_move, Black);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BishopKnightMate,
    ::testing::Values("8/8/8/3k4/8/8/8/1NB1K3 w - - 0 1", "k7/8/8/8/8/8/8/1NB1K3 w - - 0 1",
                      "7k/8/8/8/8/2N5/8/4KB2 w - - 0 1", "8/8/8/4k3/8/8/3NB3/4K3 b - - 0 1",
                      "8/N2k4/8/8/8/8/8/2B4K w - - 0 1", "8/7K/5N2/8/8/3k4/5B2/8 w - - 0 1"));

}  // namespace
