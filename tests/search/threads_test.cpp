#include "search/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "search/hash_table.h"
#include "suites/bench_signature.h"
#include "tests/e2e/harness.h"
#include "tests/search/mate_oracle.h"
#include "tests/search/search_fixture.h"
#include "tools/match/engine_process.h"

namespace search_test {
namespace {

class ThreadsTest : public SearchTest {
   protected:
    void TearDown() override {
        game.threads.set_threads(1);
        SearchTest::TearDown();
    }

    // True when m is a move of the root list that make_move accepts.
    static bool is_legal_answer(const Move& m) {
        generate_moves(position, move_stack, worker.history);
        bool listed = false;
        for (const Move* x = move_stack.list_begin(position.ply);
             x < move_stack.list_end_of(position.ply); ++x)
            listed = listed || same_move(*x, m);
        if (!listed || !make_move(position, m)) return false;
        unmake_move(position);
        return true;
    }
};

TEST_F(ThreadsTest, CountIsClampedToWhatTheMachineAllows) {
    EXPECT_GE(max_search_threads(), 64);
    EXPECT_EQ(game.threads.set_threads(0), 1);
    EXPECT_EQ(game.threads.threads(), 1);
    EXPECT_EQ(game.threads.set_threads(3), 3);
    EXPECT_EQ(game.threads.threads(), 3);
    EXPECT_EQ(game.threads.set_threads(-5), 1);
    EXPECT_EQ(game.threads.threads(), 1);
}

TEST_F(ThreadsTest, FourThreadsFindMates) {
    const struct {
        const char* fen;
        int moves;  // moves to mate for the side to move; negative: it is mated in that many
        int score;
    } cases[] = {
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 1, 10001 - 2},
        {"4k3/8/8/8/8/8/1R6/R5K1 w - -", 2, 10001 - 4},
        {"r5k1/1r6/8/8/8/8/8/3K4 b - -", 3, 10001 - 6},
        {"k7/2K5/8/8/8/8/8/1R6 b - -", -1, 3 - 10001},
    };
    game.threads.set_threads(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        set_up(c.fen);
        std::string out;
        const Move answer = think_captured(out, NoTimeLimit, 0, 12);
        ASSERT_TRUE(is_legal_answer(answer));
        EXPECT_EQ(answer.score, c.score);
        if (c.moves > 0) {
            ASSERT_TRUE(make_move(position, answer));
            EXPECT_TRUE(side_to_move_is_mated_within(c.moves));
            unmake_move(position);
        }
    }
}

// Depth-limited and clock-limited searches in turn, the thread count
// changing between them: every answer is a legal move, and the helpers
// search too.
TEST_F(ThreadsTest, ManyShortSearchesWithChangingCounts) {
    const int counts[] = {2, 4, 1, 3, 8, 2, 1, 5, 4};
    game.report->quiet = true;
    int64_t helper_total = 0;
    for (int round = 0; round < 36; ++round) {
        const int threads = counts[round % 9];
        ASSERT_EQ(game.threads.set_threads(threads), threads);
        set_up(bench_position(round % bench_position_count()));
        const bool timed = round % 2 == 1;
        const Move answer =
            timed ? think(game.search, worker, position, 3000, 0, 60, nullptr)
                  : think(game.search, worker, position, NoTimeLimit, 0, 1 + round % 5, nullptr);
        ASSERT_TRUE(is_legal_answer(answer)) << "round " << round;
        if (threads > 1) helper_total += game.threads.helper_nodes().nodes;
    }
    // A short search may end before a helper is scheduled on a loaded
    // machine, so the helpers' work is asked of the rounds together.
    EXPECT_GT(helper_total, 0);
}

// After a parallel search the single thread is today's search again: the
// bench signature holds.
TEST_F(ThreadsTest, OneThreadAfterManyKeepsTheSignature) {
    game.threads.set_threads(4);
    EXPECT_GT(bench_signature(game, 3, 4).nodes, 0u);
    game.threads.set_threads(1);
    EXPECT_EQ(bench_signature(game, 3).nodes, 44245u);
}

#ifdef ZAR_BINARY
// A quit read in the middle of a four-thread search ends the program at
// once and cleanly.
TEST(ThreadsProcess, QuitDuringASearchEndsEveryThread) {
    using Millis = std::chrono::milliseconds;
    e2e::TempDir dir;
    dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    match::EngineProcess engine(ZAR_BINARY, dir.path(), {"xboard"});
    engine.send("xboard");
    engine.send("protover 2");
    std::vector<std::string> features;
    ASSERT_TRUE(engine.read_until([](const std::string& l) { return l == "feature done=1"; },
                                  Millis(10000), &features));
    EXPECT_NE(std::find(features.begin(), features.end(), "feature smp=1"), features.end());
    engine.send("cores 4");
    engine.send("nobook");
    engine.send("setboard r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -");
    engine.send("st 60");
    engine.send("go");
    // A few iterations, so that the helpers are deep in their trees.
    ASSERT_TRUE(engine.read_until([](const std::string& l) { return std::atoi(l.c_str()) >= 5; },
                                  Millis(30000)));
    const auto sent = std::chrono::steady_clock::now();
    engine.send("quit");
    const auto code = engine.wait_exit(Millis(10000));
    ASSERT_TRUE(code.has_value()) << "no exit after quit";
    EXPECT_EQ(*code, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, Millis(5000));
    EXPECT_EQ(engine.error_text().find("Sanitizer"), std::string::npos) << engine.error_text();
}
#endif

}  // namespace
}  // namespace search_test
