#include "tools/match/sprt.h"

#include <algorithm>
#include <cmath>

namespace match {

namespace {
constexpr double Z95 = 1.959963984540054;  // two-sided 95% quantile of the normal law
constexpr double UnseenCount = 1e-3;

struct Moments {
    double n = 0, mean = 0, variance = 0;
};

Moments moments(const std::vector<Sample>& samples, double floor_count) {
    Moments m;
    double seen = 0;
    for (const Sample& s : samples) seen += s.count;
    if (seen <= 0) return m;
    for (const Sample& s : samples) m.n += std::max(s.count, floor_count);
    for (const Sample& s : samples) m.mean += std::max(s.count, floor_count) * s.score;
    m.mean /= m.n;
    for (const Sample& s : samples) m.variance += std::max(s.count, floor_count) * (s.score - m.mean) * (s.score - m.mean);
    m.variance /= m.n;
    return m;
}
}  // namespace

double score_from_elo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

double elo_from_score(double score) {
    score = std::clamp(score, 0.001, 0.999);
    return -400.0 * std::log10(1.0 / score - 1.0);
}

std::vector<Sample> samples_of(const Trinomial& t) {
    return {{0.0, static_cast<double>(t.losses)}, {0.5, static_cast<double>(t.draws)}, {1.0, static_cast<double>(t.wins)}};
}

std::vector<Sample> samples_of(const Pentanomial& p) {
    std::vector<Sample> samples;
    for (size_t i = 0; i < p.size(); ++i) samples.push_back({static_cast<double>(i) / 4.0, static_cast<double>(p[i])});
    return samples;
}

EloEstimate estimate_elo(const std::vector<Sample>& samples) {
    const Moments m = moments(samples, 0.0);
    if (m.n <= 0) return {};
    const double spread = Z95 * std::sqrt(m.variance / m.n);
    EloEstimate e;
    e.elo = elo_from_score(m.mean) + 0.0;  // no "-0.0" in the output
    e.margin = (elo_from_score(m.mean + spread) - elo_from_score(m.mean - spread)) / 2.0;
    return e;
}

double log_likelihood_ratio(const std::vector<Sample>& samples, double elo0, double elo1) {
    const Moments m = moments(samples, UnseenCount);
    if (m.n <= 0 || m.variance <= 0) return 0.0;
    const double s0 = score_from_elo(elo0);
    const double s1 = score_from_elo(elo1);
    return m.n * (s1 - s0) * (2.0 * m.mean - s0 - s1) / (2.0 * m.variance);
}

SprtBounds sprt_bounds(double alpha, double beta) {
    return {std::log(beta / (1.0 - alpha)), std::log((1.0 - beta) / alpha)};
}

Verdict sprt_verdict(double llr, const SprtBounds& bounds) {
    if (llr >= bounds.upper) return Verdict::AcceptH1;
    if (llr <= bounds.lower) return Verdict::AcceptH0;
    return Verdict::Continue;
}

}  // namespace match
