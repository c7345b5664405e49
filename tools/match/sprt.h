// The arithmetic of a match between two engines: the Elo difference a score
// stands for, its error margin, and the sequential probability ratio test
// that decides between two Elo hypotheses as the games come in.
//
// Elo is the logistic kind (an expected score of 1 / (1 + 10^(-elo/400))).
// The test is the generalised one: the log-likelihood ratio compares the
// most likely distribution of results whose expected score is s1 (the
// score at elo1) with the most likely one whose expected score is s0, each
// judged on the results seen. For many samples it approaches
// N (s1 - s0) (2 m - s0 - s1) / (2 v) (m and v the samples' mean and
// variance), but unlike that formula it stays small after a few equal
// results. A sample is a game (trinomial: win, draw, loss) or, better, a
// pair of games with the same opening and the colours exchanged
// (pentanomial: pair scores 0, 1/2, 1, 3/2, 2), which takes out most of
// what the opening contributes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace match {

// Expected score of a player that many Elo above its opponent, and back.
double score_from_elo(double elo);
// A score of 0 or 1 is taken as 0.001 or 0.999 (about 1200 Elo).
double elo_from_score(double score);

// Outcome counts of engine 1.
struct Trinomial {
    uint64_t wins = 0, draws = 0, losses = 0;
};
// Pairs of games by engine 1's pair score: 0, 1/2, 1, 3/2, 2 points.
using Pentanomial = std::array<uint64_t, 5>;

// One kind of sample: its score as a fraction of the points (0 to 1) and
// how often it occurred.
struct Sample {
    double score;
    double count;
};
std::vector<Sample> samples_of(const Trinomial& t);
std::vector<Sample> samples_of(const Pentanomial& p);

struct EloEstimate {
    double elo = 0;     // from the mean score
    double margin = 0;  // half the width of the 95% interval, in Elo
};
EloEstimate estimate_elo(const std::vector<Sample>& samples);

// The log-likelihood ratio of elo1 against elo0. An outcome not yet seen
// counts as 0.001 of a sample, so that every expected score can be reached.
double log_likelihood_ratio(const std::vector<Sample>& samples, double elo0, double elo1);

enum class Verdict { Continue, AcceptH0, AcceptH1 };
struct SprtBounds {
    double lower;  // log(beta / (1 - alpha)): at or below it H0 (elo0) holds
    double upper;  // log((1 - beta) / alpha): at or above it H1 (elo1) holds
};
SprtBounds sprt_bounds(double alpha, double beta);
Verdict sprt_verdict(double llr, const SprtBounds& bounds);

}  // namespace match
