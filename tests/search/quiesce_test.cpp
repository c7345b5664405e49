#include "search/quiesce.h"

#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/node.h"
#include "tests/search/search_fixture.h"

namespace search_test {
namespace {

class QuiesceTest : public SearchTest {
   protected:
    // Marks this ply's list so that a test can tell whether it was generated.
    static Move* mark_list() {
        Move* mark = move_stack.list_end[position.ply - 1] + 7;
        move_stack.list_end[position.ply] = mark;
        return mark;
    }
    static bool list_untouched(Move* mark) { return move_stack.list_end[position.ply] == mark; }
};

constexpr const char* quiet_fen = "4k3/pp6/8/8/8/8/PP6/4K3 w - -";

TEST_F(QuiesceTest, StandPatAtOrAboveBetaReturnsAtOnceWithALowerBound) {
    set_up(quiet_fen);
    const int e = evaluate(position, eval_work);
    Move* mark = mark_list();
    EXPECT_EQ(quiesce(worker, e - 10, e), e);
    EXPECT_TRUE(list_untouched(mark));
    const auto entry = tt_probe(game.table, position);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->flags & 3, LowerBound);
    EXPECT_EQ(entry->depth, 0);
    EXPECT_EQ(entry->score, e);
    EXPECT_EQ(entry->move_to, OffBoard);
}

TEST_F(QuiesceTest, NothingToCaptureLeavesTheStandPatAsAnUpperBound) {
    set_up(quiet_fen);
    const int e = evaluate(position, eval_work);
    EXPECT_EQ(quiesce(worker, e + 10, e + 20), e);
    const auto entry = tt_probe(game.table, position);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->flags & 3, UpperBound);
    EXPECT_EQ(entry->score, e);
    EXPECT_EQ(worker.search_stats.qnodes, 0);
}

TEST_F(QuiesceTest, MatedInCheckScoresThePlyAndStoresTheMate) {
    set_up("R5k1/5ppp/8/8/8/8/8/6K1 b - -");
    EXPECT_EQ(quiesce(worker, -10000, 10000), 1 - 10001);
    const auto entry = tt_probe(game.table, position);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->flags & 3, Exact);
    EXPECT_EQ(entry->score, -10001);
    EXPECT_EQ(entry->depth, 65);
}

TEST_F(QuiesceTest, DeltaTestSkipsHopelessCapturesUnlessTheyCheck) {
    struct Case {
        const char* fen;  // white has one tactical move
        int alpha_above_stand_pat;
        bool searched;
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", 300, false},  // 100 + margin 100 cannot reach alpha
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", 150, true},
        {"8/4k3/3p4/4P3/8/8/8/4K3 w - -", 300, true},   // the capture gives check
        {"4k3/8/8/2p5/4N3/8/8/4RK2 w - -", 300, true},  // Nxc5 uncovers the rook's check
        {"3k4/8/8/8/8/8/8/R3K3 w Q -", 300, true},      // castling puts the rook on d1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        set_up(c.fen);
        worker.search_stats = SearchStats{};
        const int e = evaluate(position, eval_work);
        quiesce(worker, e + c.alpha_above_stand_pat, e + c.alpha_above_stand_pat + 100);
        EXPECT_EQ(worker.search_stats.qnodes > 0, c.searched);
    }
}

TEST_F(QuiesceTest, UpperBoundEntryEndsTheNodeOnlyAtOrBelowAlpha) {
    set_up("4k3/8/8/3p4/4P3/8/8/4K3 w - -");
    tt_store(game.table, position, 0, 50, UpperBound, EmptyMove, 0);
    Move* mark = mark_list();
    EXPECT_EQ(quiesce(worker, 60, 100), 50);
    EXPECT_TRUE(list_untouched(mark));
    quiesce(worker, 40, 100);
    EXPECT_FALSE(list_untouched(mark));
}

TEST_F(QuiesceTest, RepeatedPositionIsADrawBeforeTheTableIsAsked) {
    set_up("4k3/8/8/8/8/8/8/R3K3 w - -");
    play({"a1a2", "e8e7", "a2a1", "e7e8"});
    tt_store(game.table, position, 0, 77, Exact, EmptyMove, 0);
    EXPECT_EQ(quiesce(worker, -10000, 10000), 0);
}

TEST_F(QuiesceTest, PlyLimitReturnsBeta) {
    set_up(quiet_fen);
    set_ply(62);
    EXPECT_EQ(quiesce(worker, -3, 11), 11);
    EXPECT_EQ(worker.search_stats.qnodes, 0);
}

TEST_F(QuiesceTest, ChildThatFindsTheClockRunOutEndsTheNodeWithoutAStore) {
    set_up("4k3/8/8/3p4/4P3/8/8/4K3 w - -");
    tt_clear(game.table);
    game.search.time_limit = 0;
    worker.search_stats.qnodes = 0x1FFE;  // the capture's child reads the clock
    EXPECT_EQ(quiesce(worker, -10000, 10000), 0);
    EXPECT_EQ(game.search.stop_search, 1);
    EXPECT_FALSE(tt_probe(game.table, position).has_value());
    EXPECT_EQ(position.undo_count, 1);
}

}  // namespace
}  // namespace search_test
