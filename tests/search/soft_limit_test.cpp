#include "search/soft_limit.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t Budget = 1000000;
constexpr int64_t Hard = 3 * Budget / 2;

IterationTrend trend(int stable, int drop, double share) {
    IterationTrend t;
    t.stable = stable;
    t.score_drop = drop;
    t.best_share = share;
    return t;
}

TEST(SoftLimitTest, AnUnsettledMoveGetsMoreTimeThanASettledOne) {
    const IterationTrend settled = trend(10, 0, 0.95);
    EXPECT_LT(soft_limit(Budget, Hard, settled), Budget);
    struct Case {
        const char* what;
        IterationTrend t;
    };
    for (const Case& c :
         {Case{"new best move", trend(0, 0, 0.95)}, Case{"falling score", trend(10, 30, 0.95)},
          Case{"nodes spread", trend(10, 0, 0.4)}}) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(budget_scale(c.t), budget_scale(settled));
    }
    // All three at once ask for more than the hard limit: it caps them.
    EXPECT_EQ(soft_limit(Budget, Hard, trend(0, 30, 0.1)), Hard);
    // A rising score counts as a steady one.
    EXPECT_EQ(budget_scale(trend(3, -50, 0.7)), budget_scale(trend(3, 0, 0.7)));
}

TEST(SoftLimitTest, NeverPassesTheHardLimit) {
    for (int stable : {0, 1, 5, 10, 40})
        for (int drop : {-100, 0, 10, 100})
            for (double share : {-1.0, 0.0, 0.3, 0.7, 1.0}) {
                const int64_t soft = soft_limit(Budget, Hard, trend(stable, drop, share));
                EXPECT_GT(soft, 0);
                EXPECT_LE(soft, Hard);
                EXPECT_LE(soft_limit(Budget, Budget, trend(stable, drop, share)), Budget);
            }
}

TEST(SoftLimitTest, TrackerCountsStabilityDropAndShare) {
    TrendTracker t;
    t.add(7, 50, 90000, 100000);
    EXPECT_EQ(t.trend().stable, 0);
    EXPECT_DOUBLE_EQ(t.trend().best_share, 0.9);
    t.add(7, 40, 5000, 10000);  // too few root nodes for a share
    EXPECT_EQ(t.trend().stable, 1);
    EXPECT_EQ(t.trend().score_drop, 10);
    EXPECT_LT(t.trend().best_share, 0);
    t.add(7, 30, 0, 0);
    t.add(7, 20, 0, 0);  // three iterations back: 50
    EXPECT_EQ(t.trend().stable, 3);
    EXPECT_EQ(t.trend().score_drop, 30);
    t.add(9, -900, 0, 0);  // a new move, a mate score's drop clamped
    EXPECT_EQ(t.trend().stable, 0);
    EXPECT_EQ(t.trend().score_drop, 100);
}

}  // namespace
