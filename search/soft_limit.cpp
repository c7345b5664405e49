#include "search/soft_limit.h"

#include <algorithm>

namespace {
// An iteration that begins before the soft limit runs on past it (by about
// a third of the limit on average): the base keeps the typical move near
// its regular budget.
constexpr double Base = 0.75;
// Stability counts up to this many iterations.
constexpr int MaxStable = 10;
// Below this many root nodes the shares are noise.
constexpr int64_t MinRootNodes = 20000;
// A score drop or rise beyond this much says nothing more.
constexpr int MaxDrop = 100;
}  // namespace

double budget_scale(const IterationTrend& t) {
    // 1.25 on a new best move down to 0.75 after ten iterations with it.
    const double stability = 1.25 - 0.05 * std::min(t.stable, MaxStable);
    // 0.9 while the score holds or rises, up to 1.4 on a drop of 25 cp.
    const double falling = std::clamp(0.9 + 0.02 * t.score_drop, 0.9, 1.4);
    // 1 when the best move took half the root's nodes (the common case),
    // down to 0.5 when it took nearly all, up to 1.5 at none.
    const double nodes = t.best_share < 0 ? 1.0 : std::clamp(1.5 - t.best_share, 0.5, 1.5);
    return Base * stability * falling * nodes;
}

int64_t soft_limit(int64_t budget, int64_t hard, const IterationTrend& t) {
    const double scaled = static_cast<double>(budget) * budget_scale(t);
    return std::min(hard, static_cast<int64_t>(scaled));
}

void TrendTracker::add(uint32_t best_move, int score, int64_t best_nodes, int64_t root_nodes) {
    trend_.stable = count_ > 0 && best_move == last_move_ ? trend_.stable + 1 : 0;
    last_move_ = best_move;
    // The drop against the iteration three back (or the oldest there is).
    const int back = std::min(count_, Kept - 1);
    if (back > 0) {
        const int old = scores_[(count_ - back) % Kept];
        trend_.score_drop = std::clamp(old - score, -MaxDrop, MaxDrop);
    }
    scores_[count_ % Kept] = score;
    ++count_;
    trend_.best_share = root_nodes >= MinRootNodes
                            ? static_cast<double>(best_nodes) / static_cast<double>(root_nodes)
                            : -1;
}
