// When a search on the clock stops deepening: its regular budget scaled by
// what the completed iterations say about the move, never past the hard
// limit (the regular budget and the extra one together). A best move that
// keeps changing, a score that falls and root nodes spread over many moves
// ask for more time; a settled move that took nearly all the nodes for less.
#pragma once

#include <cstdint>

struct IterationTrend {
    int stable = 0;          // completed iterations in a row that kept the best move
    int score_drop = 0;      // the score a few iterations back less the last one
    double best_share = -1;  // the best move's share of the root's nodes; < 0: not known
};

// The scale applied to the regular budget: about 0.3 for a settled move,
// 0.75 for a common one, up to 2 for an unsettled one (the hard limit may
// cap it).
double budget_scale(const IterationTrend& t);

// Clock units from the search's start after which no iteration begins.
int64_t soft_limit(int64_t budget, int64_t hard, const IterationTrend& t);

// Follows the iterations of one search: feed it each completed one.
class TrendTracker {
   public:
    void add(uint32_t best_move, int score, int64_t best_nodes, int64_t root_nodes);
    const IterationTrend& trend() const { return trend_; }
    int iterations() const { return count_; }

   private:
    static constexpr int Kept = 4;
    IterationTrend trend_;
    uint32_t last_move_ = 0;
    int scores_[Kept] = {};
    int count_ = 0;
};
