#include "search/context.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "search/hash_table.h"
#include "search/node.h"
#include "tests/search/search_fixture.h"

namespace search_test {
namespace {

class ControlTest : public SearchTest {
   protected:
    // Stores an entry for the position after the given coordinate moves
    // (played from the current position and taken back again).
    static void store_after(std::initializer_list<const char*> moves, int bound, const char* move) {
        int made = 0;
        for (const char* text : moves) {
            generate_moves(position, move_stack, worker.history);
            ASSERT_TRUE(make_move(position, find_move(text)));
            ++made;
        }
        generate_moves(position, move_stack, worker.history);
        tt_store(game.table, position, 3, 10, bound, find_move(move), 0);
        for (int i = 0; i < made; ++i) unmake_move(position);
        generate_moves(position, move_stack, worker.history);
    }
};

TEST_F(ControlTest, PvFromTableFollowsExactEntriesAndStopsAtTheFirstOtherBound) {
    set_up(start_fen);
    store_after({"e2e4"}, Exact, "e7e5");
    store_after({"e2e4", "e7e5"}, Exact, "g1f3");
    store_after({"e2e4", "e7e5", "g1f3"}, UpperBound, "b8c6");
    const HashKey key = position.hash_key;
    pv_from_table(worker, find_move("e2e4"));
    ASSERT_EQ(worker.pv_length[1], 4);
    EXPECT_TRUE(same_move(worker.pv[1][1], build_move(0x64, 0x44, PawnDoublePush)));
    EXPECT_TRUE(same_move(worker.pv[1][2], build_move(0x14, 0x34, PawnDoublePush)));
    EXPECT_TRUE(same_move(worker.pv[1][3], build_move(0x76, 0x55, Quiet)));
    EXPECT_EQ(position.hash_key, key);
    EXPECT_EQ(position.ply, 1);
}

TEST_F(ControlTest, PvFromTableLeavesTheRowEmptyForMovesItCannotPlay) {
    set_up(start_fen);
    const Move cases[] = {
        EmptyMove, build_move(0x64, 0x34, PawnPush),  // e2-e5: not a move of that pawn
        build_move(0x44, 0x34, PawnPush),             // nothing stands on e4
    };
    for (const Move& m : cases) {
        worker.pv_length[1] = 9;
        pv_from_table(worker, m);
        EXPECT_EQ(worker.pv_length[1], 1);
    }
    const int records = position.undo_count;
    set_ply(62);
    worker.pv_length[62] = 70;
    pv_from_table(worker, build_move(0x64, 0x44, PawnDoublePush));
    EXPECT_EQ(worker.pv_length[62], 62);
    EXPECT_EQ(position.undo_count, records);
}

TEST_F(ControlTest, AStopRequestEndsTheNodeSearchAtItsNextClockTest) {
    set_up(start_fen);
    worker.search_stats = SearchStats{};
    game.search.stop_search = 0;
    game.search.time_limit = NoTimeLimit;
    game.search.stop_requested = true;
    EXPECT_EQ(search_node(worker, -10000, 10000, 8, 0), 0);
    game.search.stop_requested = false;
    EXPECT_EQ(game.search.stop_search, 1);
    // The clock test is made by a node or a quiescence node whose count
    // ends in 13 one bits: the first such test stops the search.
    const SearchStats& st = worker.search_stats;
    EXPECT_TRUE((st.nodes & 0x1FFF) == 0x1FFF || (st.qnodes & 0x1FFF) == 0x1FFF)
        << st.nodes << " " << st.qnodes;
}

}  // namespace
}  // namespace search_test
