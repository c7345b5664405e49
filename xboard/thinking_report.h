// The search report under an XBoard interface: thinking lines whose scores
// are in XBoard's form (a mate in N as 100000 + N) and whose failing move
// is marked "!" or "?", for the engine-output window. The front end
// installs it on "xboard".
#pragma once

#include "engine/search_report.h"

class ThinkingReport : public SearchReport {
   public:
    void on_fail_low(const Worker& w, int depth, int score, int64_t elapsed,
                     const Move& move) override;
    void on_fail_high(const Worker& w, int depth, int score, int64_t elapsed,
                      const Move& move) override;

   protected:
    int shown_score(int score) const override;
    bool xboard_scores() const override { return true; }
};
