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
    for (const Sample& s : samples)
        m.variance += std::max(s.count, floor_count) * (s.score - m.mean) * (s.score - m.mean);
    m.variance /= m.n;
    return m;
}
// Among the distributions on the observed scores whose mean is `mean`, the
// one under which the observation p is most likely: q_i = p_i / (1 + t (x_i
// - mean)), with t the root of sum p_i (x_i - mean) / (1 + t (x_i - mean))
// = 0. That sum falls as t grows, so halving the interval on which every
// denominator stays positive finds t.
std::vector<double> most_likely_with_mean(const std::vector<Sample>& p, double mean) {
    double low = -1e300, high = 1e300;
    for (const Sample& s : p) {
        const double d = s.score - mean;
        if (d > 0) low = std::max(low, -1.0 / d);
        if (d < 0) high = std::min(high, -1.0 / d);
    }
    auto slope = [&](double t) {
        double sum = 0;
        for (const Sample& s : p) sum += s.count * (s.score - mean) / (1.0 + t * (s.score - mean));
        return sum;
    };
    for (int i = 0; i < 200 && low < high; ++i) {
        const double t = (low + high) / 2;
        if (t == low || t == high) break;
        (slope(t) > 0 ? low : high) = t;
    }
    const double t = (low + high) / 2;
    std::vector<double> q;
    for (const Sample& s : p) q.push_back(s.count / (1.0 + t * (s.score - mean)));
    return q;
}

}  // namespace

double score_from_elo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

double elo_from_score(double score) {
    score = std::clamp(score, 0.001, 0.999);
    return -400.0 * std::log10(1.0 / score - 1.0);
}

std::vector<Sample> samples_of(const Trinomial& t) {
    return {{0.0, static_cast<double>(t.losses)},
            {0.5, static_cast<double>(t.draws)},
            {1.0, static_cast<double>(t.wins)}};
}

std::vector<Sample> samples_of(const Pentanomial& p) {
    std::vector<Sample> samples;
    for (size_t i = 0; i < p.size(); ++i)
        samples.push_back({static_cast<double>(i) / 4.0, static_cast<double>(p[i])});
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
    if (m.n <= 0) return 0.0;
    std::vector<Sample> p;  // the observed distribution, regularised
    for (const Sample& s : samples) p.push_back({s.score, std::max(s.count, UnseenCount) / m.n});
    const std::vector<double> q0 = most_likely_with_mean(p, score_from_elo(elo0));
    const std::vector<double> q1 = most_likely_with_mean(p, score_from_elo(elo1));
    double llr = 0;
    for (size_t i = 0; i < p.size(); ++i) llr += p[i].count * std::log(q1[i] / q0[i]);
    return m.n * llr;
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
