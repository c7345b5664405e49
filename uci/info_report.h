// The search report in UCI mode: "info" lines with the depth, the selective
// depth, the score (its bound after a pass that left its window), nodes,
// speed, time, table use and the line in coordinate text. UCI mode installs
// it when its session starts.
#pragma once

#include <string>

#include "engine/search_report.h"

class InfoReport : public SearchReport {
   public:
    void on_fail_low(const Worker& w, int depth, int score, int64_t elapsed,
                     const Move& move) override;
    void on_fail_high(const Worker& w, int depth, int score, int64_t elapsed,
                      const Move& move) override;

   protected:
    std::string iteration_numbers(const Worker& w, const IterationReport& r) const override;
    std::string line_move(const Worker& w, const Position& p, const MoveStack& s, const Move& m,
                          int made) const override;
    std::string after_line_move(Position& p, MoveStack& s) override;
    bool uci_lines() const override { return true; }
};
