#include "tools/match/sprt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace match {
namespace {

// 70.44 Elo is the difference whose expected score is 0.6 (odds 3 to 2).
const double Elo60 = 400.0 * std::log10(1.5);

TEST(Elo, LogisticScoreAndBack) {
    const struct {
        double elo, score;
    } cases[] = {{0, 0.5},
                 {400, 10.0 / 11.0},
                 {-400, 1.0 / 11.0},
                 {Elo60, 0.6},
                 {400 * std::log10(3.0), 0.75}};
    for (const auto& c : cases) {
        EXPECT_NEAR(score_from_elo(c.elo), c.score, 1e-12) << c.elo;
        EXPECT_NEAR(elo_from_score(c.score), c.elo, 1e-9) << c.score;
    }
    EXPECT_NEAR(elo_from_score(1.0), 400 * std::log10(999.0), 1e-9);  // clamped, not infinite
}

TEST(Elo, EstimateAndMarginFromTheGames) {
    // 60 wins, 40 losses: mean 0.6, variance 0.24, standard error 0.04899;
    // the 95% interval of the score is 0.6 -/+ 0.09602.
    const EloEstimate e = estimate_elo(samples_of(Trinomial{60, 0, 40}));
    EXPECT_NEAR(e.elo, Elo60, 1e-9);
    const double spread = 1.959963984540054 * std::sqrt(0.24 / 100);
    EXPECT_NEAR(e.margin, (elo_from_score(0.6 + spread) - elo_from_score(0.6 - spread)) / 2, 1e-9);
    EXPECT_NEAR(e.margin, 70.57, 0.01);
    EXPECT_EQ(estimate_elo(samples_of(Trinomial{})).elo, 0);
}

TEST(Sprt, LogLikelihoodRatioOfKnownResults) {
    // Wins and losses only, bounds 0 and 70.44 Elo (scores 0.5 and 0.6): the
    // classical test of two win rates, 100 (0.6 ln 1.2 + 0.4 ln 0.8) = 2.0136.
    EXPECT_NEAR(log_likelihood_ratio(samples_of(Trinomial{60, 0, 40}), 0, Elo60), 2.0136, 2e-3);
    // The mirror result speaks as strongly for the lower bound.
    EXPECT_NEAR(log_likelihood_ratio(samples_of(Trinomial{40, 0, 60}), -Elo60, 0), -2.0136, 2e-3);
    // Pairs 0 10 20 10 10 (mean 0.6, variance 0.065 a pair), worked out apart.
    EXPECT_NEAR(log_likelihood_ratio(samples_of(Pentanomial{0, 10, 20, 10, 10}), 0, Elo60), 4.1597,
                1e-3);
    // Many pairs: close to the normal approximation N (s1 - s0) (2 m - s0 - s1) / (2 v) = 53.98.
    EXPECT_NEAR(log_likelihood_ratio(samples_of(Pentanomial{1200, 8500, 21000, 9800, 1500}), 0, 5),
                53.86, 0.01);
    // Nothing played, or a single lost or drawn pair: no evidence worth stopping for.
    EXPECT_EQ(log_likelihood_ratio(samples_of(Pentanomial{}), 0, 5), 0);
    EXPECT_NEAR(log_likelihood_ratio(samples_of(Pentanomial{1, 0, 0, 0, 0}), 0, 5), -0.0145, 1e-3);
    EXPECT_NEAR(log_likelihood_ratio(samples_of(Pentanomial{0, 0, 1, 0, 0}), 0, 5), -0.0113, 1e-3);
}

TEST(Sprt, BoundsAndVerdicts) {
    const SprtBounds b = sprt_bounds(0.05, 0.05);
    EXPECT_NEAR(b.lower, -std::log(19.0), 1e-12);
    EXPECT_NEAR(b.upper, std::log(19.0), 1e-12);
    const SprtBounds c = sprt_bounds(0.05, 0.10);
    EXPECT_NEAR(c.lower, std::log(0.10 / 0.95), 1e-12);
    EXPECT_NEAR(c.upper, std::log(0.90 / 0.05), 1e-12);
    EXPECT_EQ(sprt_verdict(2.95, b), Verdict::AcceptH1);
    EXPECT_EQ(sprt_verdict(-2.95, b), Verdict::AcceptH0);
    EXPECT_EQ(sprt_verdict(2.9, b), Verdict::Continue);
}

}  // namespace
}  // namespace match
