#include "tools/tune/wdl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/fen.h"
#include "engine/wdl_model.h"
#include "review/pgn_replay.h"

namespace tune {

namespace {

double chance(double score, double a, double b) { return 1.0 / (1.0 + std::exp(-(score - a) / b)); }

}  // namespace

std::vector<WdlSample> wdl_samples(const std::vector<LabelledPosition>& positions, int threads) {
    const std::vector<int> scores = white_scores(positions, threads);
    std::vector<WdlSample> out;
    auto board = std::make_unique<GameBoard>();
    for (size_t i = 0; i < positions.size(); ++i) {
        read_fen(board->position, positions[i].fen.c_str());
        out.push_back({static_cast<double>(scores[i]), material_in_pawns(board->position),
                       positions[i].result});
    }
    return out;
}

double wdl_expected(const WdlModel& m, double score, double material) {
    const double a = m.a0 + m.a1 * material;
    const double b = std::max(1.0, m.b0 + m.b1 * material);
    const double win = chance(score, a, b);
    const double loss = chance(-score, a, b);
    return win + (1 - win - loss) / 2;
}

double wdl_squared_error(const std::vector<WdlSample>& samples, const WdlModel& m) {
    double sum = 0;
    for (const WdlSample& s : samples) {
        const double d = s.result - wdl_expected(m, s.score, s.material);
        sum += d * d;
    }
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

double review_curve_squared_error(const std::vector<WdlSample>& samples) {
    constexpr double ReviewSlope = 0.00368208;
    double sum = 0;
    for (const WdlSample& s : samples) {
        const double d = s.result - 1.0 / (1.0 + std::exp(-ReviewSlope * s.score));
        sum += d * d;
    }
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

double wdl_log_likelihood(const std::vector<WdlSample>& samples, const WdlModel& m) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (const WdlSample& s : samples) {
        const double a = m.a0 + m.a1 * s.material;
        const double b = std::max(1.0, m.b0 + m.b1 * s.material);
        const double win = chance(s.score, a, b);
        const double loss = chance(-s.score, a, b);
        const double draw = std::max(1e-9, 1 - win - loss);
        const double p = s.result == 1 ? win : s.result == 0 ? loss : draw;
        sum += std::log(std::max(1e-9, p));
    }
    return sum / static_cast<double>(samples.size());
}

WdlModel fit_wdl(const std::vector<WdlSample>& samples) {
    // Coordinate search with shrinking steps from a model of the usual shape.
    WdlModel m{100, 2, 60, 1};
    double best = wdl_log_likelihood(samples, m);
    double* fields[4] = {&m.a0, &m.a1, &m.b0, &m.b1};
    double steps[4] = {50, 2, 30, 1};
    for (int round = 0; round < 40; ++round) {
        bool moved = false;
        for (int i = 0; i < 4; ++i) {
            for (const double direction : {+1.0, -1.0}) {
                const double before = *fields[i];
                *fields[i] = before + direction * steps[i];
                const double l = wdl_log_likelihood(samples, m);
                if (l > best) {
                    best = l;
                    moved = true;
                    break;
                }
                *fields[i] = before;
            }
        }
        if (!moved)
            for (double& s : steps) s /= 2;
    }
    return m;
}

}  // namespace tune
