#include "engine/wdl_model.h"

#include <algorithm>
#include <cmath>

#include "board/types.h"

namespace {

// win = 1 / (1 + exp(-(score - a) / b)), loss likewise at -score, with
// a = A0 + A1 m and b = B0 + B1 m for m pawns of material; fitted by zar_tune
// wdl to 300,277 quiet positions of 4,000 games of the selective search
// against itself at 1 s + 0.01 s (see docs/tuning.md). The fewer the pieces,
// the larger the lead a win takes.
constexpr double A0 = 217.77, A1 = -1.930, B0 = 88.95, B1 = 0.934;

double chance(double score, double a, double b) { return 1.0 / (1.0 + std::exp(-(score - a) / b)); }

}  // namespace

double material_in_pawns(const Position& p) {
    return (p.material[White] + p.material[Black]) / 100.0;
}

WdlChances wdl_chances(int score, double material) {
    if (score > MateThreshold) return {1000, 0, 0};
    if (score < -MateThreshold) return {0, 0, 1000};
    const double a = A0 + A1 * material;
    const double b = std::max(1.0, B0 + B1 * material);
    WdlChances c;
    c.win = static_cast<int>(std::lround(1000 * chance(score, a, b)));
    c.loss = static_cast<int>(std::lround(1000 * chance(-score, a, b)));
    // Rounding may push the two past 1000 where a draw is all but ruled out.
    if (c.win + c.loss > 1000) (c.win > c.loss ? c.win : c.loss) = 1000 - std::min(c.win, c.loss);
    c.draw = 1000 - c.win - c.loss;
    return c;
}
