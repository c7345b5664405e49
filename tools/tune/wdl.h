// Win, draw and loss chances by score and material, fitted to game results:
// with m the material on the board in pawns (both sides, queen 9.75) and s
// the score in centipawns for the side the chances are of,
//   win  = 1 / (1 + exp(-(s - a(m)) / b(m)))
//   loss = 1 / (1 + exp(-(-s - a(m)) / b(m)))
//   draw = 1 - win - loss
// with a(m) = a0 + a1 m and b(m) = b0 + b1 m: a is the score at which a win
// is as likely as not, b how quickly the chances turn with the score.
#pragma once

#include <vector>

#include "tools/tune/texel.h"

namespace tune {

struct WdlSample {
    double score = 0;     // for White
    double material = 0;  // in pawns, both sides
    double result = 0.5;  // for White
};

struct WdlModel {
    double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
};

// The samples of labelled positions: the evaluation for White and the
// material, as the engine reckons them.
std::vector<WdlSample> wdl_samples(const std::vector<LabelledPosition>& positions, int threads);
// The model of the largest likelihood of the results.
WdlModel fit_wdl(const std::vector<WdlSample>& samples);
// The expected result (win + draw / 2) under a model.
double wdl_expected(const WdlModel& m, double score, double material);
// The mean squared error of the expected result of a model, and of the
// review's material-blind curve 1 / (1 + exp(-0.00368208 s)).
double wdl_squared_error(const std::vector<WdlSample>& samples, const WdlModel& m);
double review_curve_squared_error(const std::vector<WdlSample>& samples);
// The mean log-likelihood of the results under a model (higher is better).
double wdl_log_likelihood(const std::vector<WdlSample>& samples, const WdlModel& m);

}  // namespace tune
