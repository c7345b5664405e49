#include "search/root.h"

#include <gtest/gtest.h>

#include "movegen/history.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/node.h"
#include "tests/search/search_fixture.h"

namespace search_test {
namespace {

class RootTest : public SearchTest {
   protected:
    void SetUp() override {
        SearchTest::SetUp();
        game.search.search_start = read_clock();
        worker.root_alpha = -10000;
        worker.root_beta = 10000;
        worker.root_score = -10000;
    }
    static std::optional<TransEntry> entry_after(const Move& m) {
        EXPECT_TRUE(make_move(position, m));
        const auto e = tt_probe(game.table, position);
        unmake_move(position);
        return e;
    }
    static const Move* in_root_list(const Move& m) {
        for (const Move* x = move_stack.list_begin(1); x < move_stack.list_end_of(1); ++x)
            if (same_move(*x, m)) return x;
        return nullptr;
    }
};

TEST_F(RootTest, TableEntryAtTheRootSetsWindowAnswerAndVariation) {
    struct Case {
        int bound;
        int alpha, beta;
    };
    for (const Case c :
         {Case{Exact, -5, 75}, Case{UpperBound, -10000, 75}, Case{LowerBound, -5, 10000}}) {
        SCOPED_TRACE(c.bound);
        set_up(start_fen);
        const Move e4 = find_move("e2e4");
        tt_store(game.table, position, 4, 35, c.bound, e4, 0);
        worker.root_alpha = -10000;
        worker.root_beta = 10000;
        const Move answer = root_setup(worker);
        EXPECT_TRUE(same_move(answer, e4));
        EXPECT_EQ(worker.root_score, 35);
        EXPECT_EQ(worker.root_alpha, c.alpha);
        EXPECT_EQ(worker.root_beta, c.beta);
        if (c.bound == Exact) {
            EXPECT_EQ(worker.pv_length[1], 2);
            EXPECT_TRUE(same_move(worker.pv[1][1], e4));
        }
        EXPECT_EQ(move_stack.list_end_of(1) - move_stack.list_begin(1), 20);
        EXPECT_EQ(move_stack.list_begin(1)->score, 1000000);  // the table move is sorted first
    }
}

TEST_F(RootTest, WithoutATableMoveTheAnswerIsTheFirstLegalMove) {
    // The pinned knight's moves are generated but refused.
    set_up("4k3/4r3/8/8/8/8/4N3/4K3 w - -");
    const Move answer = root_setup(worker);
    ASSERT_NE(answer.to, OffBoard);
    EXPECT_TRUE(make_move(position, answer));
    unmake_move(position);
    EXPECT_NE(answer.from, 0x64);
}

TEST_F(RootTest, InCheckTheRootListHoldsOnlyLegalMoves) {
    set_up("8/8/8/8/8/1k6/r7/K7 w - -");
    root_setup(worker);
    ASSERT_EQ(move_stack.list_end_of(1) - move_stack.list_begin(1), 1);
    EXPECT_EQ(text_of(*move_stack.list_begin(1)), "Kb1");
}

TEST_F(RootTest, FirstIterationScoresAMoveThatAllowsMateInOneAsMated) {
    // Leaving the back rank lets Rb1 mate.
    set_up("1r4k1/5ppp/8/8/8/8/5PPP/R5K1 w - -");
    const Move leave = find_move("a1a2");
    const Move stay = find_move("a1c1");
    root_setup(worker);
    worker.iteration = 0;
    const RootPass pass = search_root(worker);
    EXPECT_EQ(pass.legal, static_cast<int>(move_stack.list_end_of(1) - move_stack.list_begin(1)));
    EXPECT_EQ(pass.count_above, pass.legal);  // every move scores above -10000
    ASSERT_NE(in_root_list(leave), nullptr);
    EXPECT_EQ(in_root_list(leave)->score, 3 - 10001);
    EXPECT_GT(in_root_list(stay)->score, -9000);
}

TEST_F(RootTest, CheckingRootMovesAreSearchedOnePlyDeeper) {
    set_up("4k3/8/8/8/8/8/8/R3K3 w - -");
    const Move check = find_move("a1a8");
    const Move quiet = find_move("e1e2");
    root_setup(worker);
    worker.iteration = 2;
    search_root(worker);
    const auto after_check = entry_after(check);
    const auto after_quiet = entry_after(quiet);
    ASSERT_TRUE(after_check);
    ASSERT_TRUE(after_quiet);
    EXPECT_EQ(after_check->depth, 3);
    EXPECT_EQ(after_quiet->depth, 2);
}

TEST_F(RootTest, QuietFailHighCreditsHistoryAndTheRootKiller) {
    set_up("6rk/8/8/8/P7/7p/7P/7K w - -");  // a4-a5 is the only legal move
    const Move push = find_move("a4a5");
    root_setup(worker);
    worker.root_alpha = -10000;
    worker.root_beta = -5000;
    worker.iteration = 3;
    const RootPass pass = search_root(worker);
    EXPECT_TRUE(pass.failed_high);
    EXPECT_TRUE(same_move(pass.iteration_best, push));
    EXPECT_EQ(worker.history.table[White][push.from][push.to], 16u);
    EXPECT_TRUE(same_move(move_stack.killer1[1], push));
}

TEST_F(RootTest, LaterIterationsScoreRootMovesByTheirSubtreeSize) {
    set_up(start_fen);
    root_setup(worker);
    worker.iteration = 3;
    const RootPass pass = search_root(worker);
    EXPECT_EQ(pass.legal, 20);
    int64_t total = 0;
    for (const Move* m = move_stack.list_begin(1); m < move_stack.list_end_of(1); ++m) {
        EXPECT_GE(m->score, 0);
        total += m->score;
    }
    EXPECT_LE(total, (worker.search_stats.nodes + worker.search_stats.qnodes) / 1000);
}

}  // namespace
}  // namespace search_test
