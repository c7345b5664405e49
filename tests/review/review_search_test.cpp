#include "review/review_search.h"

#include <gtest/gtest.h>

#include <memory>

#include "board/fen.h"
#include "movegen/notation.h"
#include "review/pgn_replay.h"
#include "tests/test_support.h"

namespace {

constexpr int64_t Budget = 100000;  // a tenth of a second

TEST(ReviewSearch, ScoresFromWhitesSideWithTheLineOfTheBestMove) {
    ensure_tables();
    const struct {
        const char* fen;
        const char* eval;  // the mate text, or "+" / "-" for a clear material edge
        const char* best;  // coordinate text, "" when any will do
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "#1", "a1a8"},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - -", "#-1", "a8a1"},
        {"k7/8/8/8/8/8/8/KQ6 b - -", "+", ""},  // Black to move, White's queen
        {"kq6/8/8/8/8/8/8/K7 w - -", "-", ""},
    };
    ThreadPool threads;
    TransTable table;
    ReviewSearch search(threads, table);
    auto board = std::make_unique<GameBoard>();
    Position* p = &board->position;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        read_fen(*p, c.fen);
        search.new_game();
        const PositionAnalysis a = search.analyse(*p, Budget);
        const std::string text = eval_text(a.eval);
        if (c.eval[0] == '#') {
            EXPECT_EQ(text, c.eval);
        } else {
            EXPECT_FALSE(a.eval.is_mate()) << text;
            EXPECT_GT(c.eval[0] == '+' ? a.eval.cp : -a.eval.cp, 500) << text;
        }
        EXPECT_GT(a.depth, 0);
        ASSERT_FALSE(a.line.empty());
        EXPECT_TRUE(same_move(a.line.front(), a.best));
        char best[8];
        coordinate_text(*p, a.best, best);
        if (*c.best != '\0') {
            EXPECT_STREQ(best, c.best);
        }
    }
}

}  // namespace
