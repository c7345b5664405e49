#include "search/think.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "board/position.h"
#include "board/queries.h"
#include "core/log.h"
#include "eval/evaluate.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/listener.h"
#include "tests/e2e/harness.h"
#include "tests/search/mate_oracle.h"
#include "tests/search/search_fixture.h"
#include "uci/info_report.h"

namespace search_test {
namespace {

class ThinkTest : public SearchTest {};

// Test clocks: the search reads the clock at its start, after every root
// move and at every 8192nd node.
int64_t clock_reads = 0;
int64_t jump_after_start() { return clock_reads++ == 0 ? 0 : 1000000000; }

struct MateCase {
    const char* fen;
    int moves;  // moves to mate for the side to move; negative: it is mated in that many
    int score;  // the exact root score
};

// Writes down what the search tells its listener.
struct RecordingListener : SearchListener {
    std::vector<int> iteration_depths;
    std::vector<std::vector<Move>> lines;
    int current_moves = 0;
    int bad_numbers = 0;  // current-move calls numbered outside 1 .. count
    int finished = 0;
    Move finished_answer;
    void on_current_move(const Worker&, int, int number, int count, const Move&) override {
        ++current_moves;
        if (number < 1 || number > count) ++bad_numbers;
    }
    void on_iteration(const Worker&, const IterationReport& r) override {
        iteration_depths.push_back(r.depth);
        lines.push_back(r.line);
    }
    void on_finished(const Worker&, const Move& answer, int64_t, int) override {
        ++finished;
        finished_answer = answer;
    }
};

// The search prints nothing itself: everything it finds reaches the
// listener, and without one a search is silent.
TEST_F(ThinkTest, TheSearchSpeaksOnlyThroughItsListener) {
    SearchListener* const saved = game.search.listener;
    game.report->say = true;  // the console's fullest report, were the search to print it
    RecordingListener heard;
    game.search.listener = &heard;
    set_up("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    testing::internal::CaptureStdout();
    const Move answer = think(game.search, worker, position, NoTimeLimit, 0, 3, nullptr);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(heard.iteration_depths, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(heard.finished, 1);
    EXPECT_TRUE(same_move(heard.finished_answer, answer));
    EXPECT_GT(heard.current_moves, 0);
    EXPECT_EQ(heard.bad_numbers, 0);
    // Each line starts with the move the iteration prefers, the last one
    // with the answer.
    EXPECT_FALSE(heard.lines.back().empty());
    if (!heard.lines.back().empty()) {
        EXPECT_TRUE(same_move(heard.lines.back().front(), answer));
    }

    game.search.listener = nullptr;
    testing::internal::CaptureStdout();
    think(game.search, worker, position, NoTimeLimit, 0, 3, nullptr);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    game.search.listener = saved;
    game.report->say = false;
}

TEST_F(ThinkTest, UciRatesOfShortSearchesAreNoFasterThanTheirNodesPerMillisecond) {
    // Searches so short that the clock shows less than a millisecond.
    for (const int depth : {0, 1, 3}) {
        set_up(start_fen);
        test_engine().install_report(std::make_unique<InfoReport>());
        testing::internal::CaptureStdout();
        think(game.search, worker, position, NoTimeLimit, 0, depth, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        test_engine().install_report(std::make_unique<SearchReport>());
        std::istringstream lines(out);
        int reports = 0;
        for (std::string line; std::getline(lines, line);) {
            long long nodes = 0, nps = 0;
            const size_t n = line.find(" nodes "), r = line.find(" nps ");
            if (n == std::string::npos || r == std::string::npos) continue;
            nodes = std::stoll(line.substr(n + 7));
            nps = std::stoll(line.substr(r + 5));
            EXPECT_LE(nps, nodes * 1000) << line;
            ++reports;
        }
        EXPECT_GT(reports, 0) << out;
    }
}

TEST_F(ThinkTest, FindsForcedMatesWithExactScores) {
    const MateCase cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1, 10001 - 2},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - -", 1, 10001 - 2},
        {"4k3/8/8/8/8/8/1R6/R5K1 w - -", 2, 10001 - 4},
        {"r5k1/1r6/8/8/8/8/8/4K3 b - -", 2, 10001 - 4},
        {"3k4/8/8/8/8/8/1R6/R5K1 w - -", 3, 10001 - 6},
        {"r5k1/1r6/8/8/8/8/8/3K4 b - -", 3, 10001 - 6},
        {"k7/2K5/8/8/8/8/8/1R6 b - -", -1, 3 - 10001},
        {"1r6/8/8/8/8/8/2k5/K7 w - -", -1, 3 - 10001},
    };
    for (const MateCase& c : cases) {
        SCOPED_TRACE(c.fen);
        set_up(c.fen);
        std::string out;
        const Move answer = think_captured(out, NoTimeLimit, 0, 12);
        EXPECT_EQ(answer.score, c.score);
        if (c.moves > 0) {
            // Independent check: after the answer the opponent is mated in time.
            ASSERT_TRUE(make_move(position, answer));
            EXPECT_TRUE(side_to_move_is_mated_within(c.moves));
            unmake_move(position);
        }
    }
}

TEST_F(ThinkTest, MateInOneMarksTheMateAndStopsAtTheThirdIteration) {
    set_up("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    std::string out;
    think_captured(out, NoTimeLimit, 0, 12);
    const auto lines = lines_of(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(ends_with(lines.back(), " Ra8#")) << out;
    // 9999 is above 10000 - 2 but not above 10000 - 1: the search ends when
    // iteration 2 (printed depth 3) completes.
    EXPECT_EQ(depth_of(lines.back()), 3);
    EXPECT_EQ(worker.iteration, 2);
}

TEST_F(ThinkTest, OneLegalMoveStopsAfterTheFirstIteration) {
    set_up("8/8/8/8/8/1k6/r7/K7 w - -");
    std::string out;
    const Move answer = think_captured(out, NoTimeLimit, 0, 12);
    EXPECT_EQ(text_of(answer), "Kb1");
    EXPECT_EQ(iteration_depths(out), std::vector<int>{1});
}

TEST_F(ThinkTest, NoLegalMoveGivesTheEmptyMoveSilently) {
    const char* positions[] = {
        "R5k1/5ppp/8/8/8/8/8/6K1 b - -",  // mated
        "k7/2Q5/1K6/8/8/8/8/8 b - -",     // stalemate
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        set_up(fen);
        std::string out;
        const Move answer = think_captured(out, NoTimeLimit, 0, 5);
        EXPECT_EQ(answer.to, OffBoard);
        EXPECT_EQ(out, "");
    }
}

TEST_F(ThinkTest, DepthLimitCountsIterationsFromZero) {
    for (int limit : {0, 1}) {
        set_up(start_fen);
        std::string out;
        think_captured(out, NoTimeLimit, 0, limit);
        std::vector<int> expected;
        for (int d = 1; d <= limit + 1; ++d) expected.push_back(d);
        EXPECT_EQ(iteration_depths(out), expected) << out;
        EXPECT_EQ(worker.iteration, limit + 1);
    }
}

TEST_F(ThinkTest, PassBelowTheTableWindowFailsLowAndIsSearchedAgain) {
    set_up(start_fen);
    // A root entry far above the true score sets the first window to (460, 540).
    tt_store(game.table, position, 5, 500, Exact, find_move("e2e4"), 0);
    std::string out;
    think_captured(out, NoTimeLimit, 0, 0);
    const auto lines = lines_of(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(depth_of(lines[0]), 1);
    EXPECT_TRUE(ends_with(lines[0], "  <->")) << lines[0];
    EXPECT_EQ(depth_of(lines[1]), 1);
    EXPECT_TRUE(is_iteration_line(lines[1]));
    EXPECT_LT(worker.root_score, 460);
}

TEST_F(ThinkTest, PassAboveTheTableWindowFailsHighWithItsMove) {
    set_up(start_fen);
    tt_store(game.table, position, 5, -500, Exact, find_move("e2e4"), 0);
    std::string out;
    think_captured(out, NoTimeLimit, 0, 0);
    const auto lines = lines_of(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(depth_of(lines[0]), 1);
    EXPECT_TRUE(ends_with(lines[0], " <+>")) << lines[0];
    // The failing move is printed before the mark: five words, then "<+>".
    std::istringstream words(lines[0]);
    std::string w[6];
    for (std::string& x : w) words >> x;
    EXPECT_EQ(w[5], "<+>");
    EXPECT_FALSE(w[4].empty());
    EXPECT_TRUE(is_iteration_line(lines[1]));
    EXPECT_GT(worker.root_score, -460);
}

TEST_F(ThinkTest, TargetEndsTheSearchAfterThreeAgreeingIterations) {
    const char* fen = "4k3/pp6/8/3q4/8/2N5/PP6/4K3 w - -";
    set_up(fen);
    std::string out;
    const Move answer = think_captured(out, NoTimeLimit, 0, 8, "Nf3 Nxd5");
    EXPECT_EQ(text_of(answer), "Nxd5");
    EXPECT_EQ(iteration_depths(out), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(worker.iteration, 3);

    // Without the target the same search runs to its limit.
    set_up(fen);
    think_captured(out, NoTimeLimit, 0, 4);
    EXPECT_EQ(worker.iteration, 5);
}

TEST_F(ThinkTest, ExtraBudgetBuysOneMoreAttemptAtAnUnsettledIteration) {
    // Its first pass needs well over 8192 reply nodes, so the first clock
    // test comes while it is still running.
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    // A scaled search has its extra time from the start: one pass to the
    // same limit.
    struct Case {
        bool scaled;
        int64_t extra;
        size_t passes;
    };
    for (const Case c : {Case{false, 0, 1}, Case{false, 500, 2}, Case{true, 500, 1}}) {
        SCOPED_TRACE(c.scaled);
        game.search.scaled_time = c.scaled;
        set_up(fen);
        clock_reads = 0;
        game.search.clock_source = jump_after_start;
        std::string out;
        const Move answer = think_captured(out, 100, c.extra, 10);
        game.search.clock_source = nullptr;
        EXPECT_EQ(iteration_depths(out), std::vector<int>(c.passes, 1)) << out;
        EXPECT_EQ(worker.iteration, 0);
        EXPECT_NE(answer.to, OffBoard);
        EXPECT_EQ(game.search.time_limit, 100 + c.extra);
    }
}

TEST_F(ThinkTest, ClockStoppingTheFirstRootMoveLeavesTheStaticScore) {
    set_classic(game, true);  // the node counts are the classic tree's
    // Every reply of the first root move opens a long chain of captures, far
    // beyond 8192 nodes, so the stop comes before any root move has a value.
    set_up("rnbqkbnr/pppppppP/PPPPPPPR/NBQKBNR1/8/8/8/8 w kq -");
    const int static_score = evaluate(position, eval_work);
    clock_reads = 0;
    game.search.clock_source = jump_after_start;
    std::string out;
    const Move answer = think_captured(out, 100, 0, 10);
    game.search.clock_source = nullptr;
    EXPECT_EQ(game.search.stop_search, 1);
    EXPECT_TRUE(iteration_depths(out).empty()) << out;
    EXPECT_NE(answer.to, OffBoard);
    EXPECT_EQ(answer.score, static_score);
}

// The clock runs out once a pass of the chosen iteration has finished its
// first root move (its score is then no longer -10000).
int stop_iteration = 0;
int64_t out_of_time_after_first_root_move() {
    if (worker.iteration == stop_iteration && move_stack.list_begin(1)->score != -10000)
        return 1000000000;
    return 0;
}
int64_t out_of_time_in_iteration() { return worker.iteration == stop_iteration ? 1000000000 : 0; }

// A quiet opening whose iterations all end inside their windows.
constexpr const char* steady_fen =
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R w KQkq -";

TEST_F(ThinkTest, TimeOutAfterASettledPassKeepsThePartialPassBest) {
    set_classic(game, true);  // the node counts are the classic tree's
    set_up(steady_fen);
    stop_iteration = 4;
    game.search.clock_source = out_of_time_after_first_root_move;
    std::string out;
    const Move answer = think_captured(out, 1000, 0, 10);
    game.search.clock_source = nullptr;
    const auto lines = lines_of(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(game.search.stop_search, 1);
    // The cut iteration is reported at the depth last completed.
    EXPECT_EQ(depth_of(lines.back()), 4) << out;
    EXPECT_TRUE(is_iteration_line(lines.back()));
    EXPECT_EQ(first_pv_move(lines.back()), text_of(answer));
}

TEST_F(ThinkTest, TimeOutBeforeAnyRootMoveFinishedKeepsThePreviousAnswer) {
    set_classic(game, true);  // the node counts are the classic tree's
    set_up(steady_fen);
    stop_iteration = 5;
    game.search.clock_source = out_of_time_in_iteration;
    std::string out;
    const Move answer = think_captured(out, 1000, 0, 10);
    game.search.clock_source = nullptr;
    const auto lines = lines_of(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(game.search.stop_search, 1);
    EXPECT_EQ(depth_of(lines.back()), 5) << out;
    EXPECT_EQ(first_pv_move(lines.back()), text_of(answer));
}

// After depth 6 scored 16...Rfe8 about even, depth 7 finds it mated and
// Kh7 holds: a clock cut once Rfe8 alone has its depth-7 score, with extra
// time to grant or none, must leave the answer and score of depth 6 (the
// mated score would resign a playable game).
int64_t out_of_time_once_the_first_root_move_has_a_score() {
    if (worker.iteration == stop_iteration && move_stack.list_begin(1)->score != -Infinity)
        return 1000000000;
    return 0;
}

TEST_F(ThinkTest, CutAfterTheFirstMoveFailsLowKeepsTheCompletedScore) {
    game.search.selective = false;  // the node counts are the full-width tree's
    const char* fen = "1r3rk1/pp1bnp2/2np1Bp1/q1p1p2p/2P4N/2PP2PP/P2QPPB1/1R2K2R b K - 7 16";
    set_up(fen);
    std::string out;
    think_captured(out, NoTimeLimit, 0, 5);
    const int completed = worker.root_score;
    ASSERT_GT(completed, -100) << out;
    for (const int64_t extra : {0, 500}) {
        SCOPED_TRACE(extra);
        set_up(fen);
        worker.iteration = 0;  // the clock's first reading comes before the search sets it
        stop_iteration = 6;
        game.search.clock_source = out_of_time_once_the_first_root_move_has_a_score;
        const Move answer = think_captured(out, 1000, extra, 10);
        game.search.clock_source = nullptr;
        EXPECT_EQ(game.search.stop_search, 1);
        EXPECT_EQ(answer.score, completed) << out;
    }
}

// The clock runs out once a root move other than the first has become the
// pass's best (it then leads row 1 of the principal variation).
int64_t out_of_time_once_a_new_move_leads() {
    if (worker.iteration == stop_iteration &&
        !same_move(worker.pv[1][1], *move_stack.list_begin(1)))
        return 1000000000;
    return 0;
}

// Depth 5 finds Kh7 where depth 4 had Rfe8: cut once Kh7 leads, the
// iteration's line is shown at its own depth in the thinking columns (UCI
// shows the depth last completed, with the score as a bound).
TEST_F(ThinkTest, ACutIterationsNewBestIsShownAtItsOwnDepth) {
    game.search.selective = false;  // the node counts are the full-width tree's
    set_up("1r3rk1/pp1bnp2/2np1Bp1/q1p1p2p/2P4N/2PP2PP/P2QPPB1/1R2K2R b K - 7 16");
    worker.iteration = 0;
    stop_iteration = 4;
    game.search.clock_source = out_of_time_once_a_new_move_leads;
    std::string out;
    const Move answer = think_captured(out, 1000, 0, 10);
    game.search.clock_source = nullptr;
    const auto lines = lines_of(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(game.search.stop_search, 1);
    EXPECT_EQ(text_of(answer), "Kh7") << out;
    EXPECT_EQ(depth_of(lines.back()), 5) << out;
    EXPECT_EQ(first_pv_move(lines.back()), "Kh7") << out;
}

// Elapsed time a quarter of the budget from the first reading on: past the
// fifth that ends an easy move, short of the whole.
constexpr int64_t EasyBudget = 1000000000;
int64_t quarter_budget() { return clock_reads++ == 0 ? 0 : EasyBudget / 4; }

TEST_F(ThinkTest, EasyMoveEndsTheSearchOnceAFifthOfTheBudgetIsSpent) {
    const char* fen = "4k3/pp6/8/3q4/8/2N5/PP6/4K3 w - -";
    set_up(fen);
    std::string out;
    think_captured(out, NoTimeLimit, 0, 0);
    const int first_score = worker.root_score;

    // Without a narrow window every move scores above -10000: no easy move.
    set_up(fen);
    clock_reads = 0;
    game.search.clock_source = quarter_budget;
    think_captured(out, EasyBudget, 0, 5);
    EXPECT_EQ(worker.iteration, 6);

    // A table window around the capture's score: only it scores above
    // root_alpha in the first iteration, and the second confirms it. On a
    // clock (time above the budget) the scaled time also wants the root's
    // nodes to show the move easy, and these shallow iterations have too few.
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled);
        game.search.scaled_time = scaled;
        set_up(fen);
        tt_store(game.table, position, 3, first_score, Exact, find_move("c3d5"), 0);
        clock_reads = 0;
        game.search.clock_source = quarter_budget;
        const Move answer = think_captured(out, EasyBudget, scaled ? EasyBudget : 0, 5);
        game.search.clock_source = nullptr;
        EXPECT_EQ(text_of(answer), "Nxd5");
        const std::vector<int> depths = iteration_depths(out);
        if (scaled)
            EXPECT_GT(depths.size(), 2u) << out;
        else
            EXPECT_EQ(depths, (std::vector<int>{1, 2})) << out;
    }
}

TEST_F(ThinkTest, SayModeAddsProgressLinesAndTheStatisticsBlock) {
    set_up(start_fen);
    std::string out;
    think_captured(out, NoTimeLimit, 0, 1);
    EXPECT_EQ(out.find('\r'), std::string::npos);
    EXPECT_EQ(out.find("Knps: "), std::string::npos);

    set_up(start_fen);
    game.report->say = true;
    think_captured(out, NoTimeLimit, 0, 1);
    EXPECT_NE(out.find(" 1[ 0]        0   1/ 20  "), std::string::npos) << out;
    EXPECT_NE(out.find("  \r"), std::string::npos);
    EXPECT_NE(out.find("Knps: "), std::string::npos);
    EXPECT_NE(out.find("\nfh="), std::string::npos);
    EXPECT_NE(out.find("\next: ck="), std::string::npos);
    EXPECT_NE(out.find("\nred: nm="), std::string::npos);
    EXPECT_NE(out.find("\nht="), std::string::npos);
}

TEST_F(ThinkTest, LogSummaryNamesThePositionTheAnswerAndTheFigures) {
    e2e::TempDir dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    open_log();
    set_up("4k3/pp6/8/3q4/8/2N5/PP6/4K3 w - -");
    std::string out;
    think_captured(out, NoTimeLimit, 0, 1);
    close_log();
    ASSERT_EQ(chdir(cwd), 0);

    const auto lines = lines_of(dir.read("log.txt"));
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "4k3/pp6/8/3q4/8/2N5/PP6/4K3 w - -");
    EXPECT_EQ(lines[1], "Nxd5 " + std::to_string(worker.root_score));
    EXPECT_EQ(lines[2].rfind("Knps: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("depth: 1(", 0), 0u);
    EXPECT_EQ(lines[4].rfind("fail-high 1: ", 0), 0u);
    EXPECT_EQ(lines[5].rfind("extensions: check: ", 0), 0u);
    EXPECT_EQ(lines[6].rfind("reductions: null: ", 0), 0u);
    EXPECT_EQ(lines[7].rfind("hash usage: ", 0), 0u);
}

TEST_F(ThinkTest, SearchLeavesThePositionAsItFoundIt) {
    set_up("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    const HashKey key = position.hash_key;
    const int records = position.undo_count;
    std::string out;
    think_captured(out, NoTimeLimit, 0, 3);
    EXPECT_EQ(position.hash_key, key);
    EXPECT_EQ(position.undo_count, records);
    EXPECT_EQ(position.ply, 1);
    EXPECT_TRUE(position_is_consistent(position));
}

}  // namespace
}  // namespace search_test
