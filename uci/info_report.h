// The search report in UCI mode: "info" lines with the depth, the selective
// depth, the score (its bound after a pass that left its window), nodes,
// speed, time, table use and the line in coordinate text. UCI mode installs
// it when its session starts.
#pragma once

#include "engine/search_report.h"

class InfoReport : public SearchReport {
   public:
    void on_fail_low(const Worker& w, int depth, int score, int64_t elapsed,
                     const Move& move) override;
    void on_fail_high(const Worker& w, int depth, int score, int64_t elapsed,
                      const Move& move) override;
    void on_iteration(const Worker& w, const IterationReport& r) override;

   protected:
    bool uci_lines() const override { return true; }
};
