#include "review/review.h"

#include <gtest/gtest.h>

namespace {

TEST(Review, WinPercentFollowsTheModelAndItsClip) {
    EXPECT_DOUBLE_EQ(white_win_percent(centipawns(0)), 50.0);
    EXPECT_NEAR(white_win_percent(centipawns(300)), 75.113, 0.001);
    EXPECT_NEAR(white_win_percent(centipawns(-300)), 24.887, 0.001);
    EXPECT_NEAR(white_win_percent(centipawns(1000)), 97.545, 0.001);
    EXPECT_DOUBLE_EQ(white_win_percent(centipawns(5000)), white_win_percent(centipawns(1000)));
    EXPECT_DOUBLE_EQ(white_win_percent(mate_in(3, true)), white_win_percent(centipawns(1000)));
    EXPECT_DOUBLE_EQ(white_win_percent(mate_in(0, false)), white_win_percent(centipawns(-1000)));
}

TEST(Review, MovesAreJudgedByTheWinPercentTheyLose) {
    const struct {
        Evaluation before, after;
        int mover;
        bool best_or_forced;
        Judgement judgement;
        int cp_loss;
    } cases[] = {
        {centipawns(0), centipawns(-100), 0, false, Judgement::Good, 100},  // 9.1 points
        {centipawns(0), centipawns(-200), 0, false, Judgement::Inaccuracy, 200},
        {centipawns(0), centipawns(-300), 0, false, Judgement::Mistake, 300},
        {centipawns(0), centipawns(-400), 0, false, Judgement::Blunder, 400},
        {centipawns(0), centipawns(300), 1, false, Judgement::Mistake, 300},  // Black's move
        {centipawns(0), centipawns(-300), 1, false, Judgement::Good, 0},      // Black gains
        {centipawns(2000), centipawns(1200), 0, false, Judgement::Good, 0},  // both beyond the clip
        {mate_in(3, true), centipawns(0), 0, false, Judgement::Blunder, 1000},
        {centipawns(0), mate_in(2, false), 0, false, Judgement::Blunder, 1000},
        {centipawns(0), centipawns(-900), 0, true, Judgement::Good, 0},  // the engine's move
    };
    for (const auto& c : cases) {
        const MoveJudgement j = judge_move(c.before, c.after, c.mover, c.best_or_forced);
        EXPECT_EQ(j.judgement, c.judgement) << eval_text(c.before) << " " << eval_text(c.after);
        EXPECT_EQ(j.cp_loss, c.cp_loss) << eval_text(c.before) << " " << eval_text(c.after);
    }
    EXPECT_NEAR(judge_move(centipawns(0), centipawns(0), 0, false).accuracy, 100.0, 0.001);
    EXPECT_NEAR(judge_move(centipawns(0), centipawns(-400), 0, false).accuracy, 23.0, 1.0);
}

TEST(Review, SummaryCountsAndAverages) {
    PlayerSummary s;
    EXPECT_EQ(summary_text(s),
              "average centipawn loss 0, 0 inaccuracies, 0 mistakes, 0 blunders, accuracy 100.0%");
    s.add(judge_move(centipawns(0), centipawns(-200), 0, false));
    s.add(judge_move(centipawns(0), centipawns(-400), 0, false));
    s.add(judge_move(centipawns(0), centipawns(-400), 0, false));
    s.add(judge_move(centipawns(0), centipawns(0), 0, true));
    EXPECT_EQ(s.moves, 4);
    EXPECT_EQ(s.average_cp_loss(), 250);
    EXPECT_EQ(s.inaccuracies, 1);
    EXPECT_EQ(s.blunders, 2);
    EXPECT_EQ(summary_text(s),
              "average centipawn loss 250, 1 inaccuracy, 0 mistakes, 2 blunders, accuracy 47.8%");
}

TEST(Review, EvaluationTextIsFromWhitesSide) {
    const struct {
        Evaluation e;
        const char* text;
    } cases[] = {
        {centipawns(35), "0.35"},   {centipawns(-120), "-1.20"}, {centipawns(-5), "-0.05"},
        {centipawns(0), "0.00"},    {centipawns(1234), "12.34"}, {mate_in(3, true), "#3"},
        {mate_in(2, false), "#-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval_text(c.e), c.text);
}

}  // namespace
