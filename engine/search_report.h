// The report of the game's searches, in the form of the protocol in use:
// the console's thinking lines (with its say mode's extra lines and
// statistics), XBoard's thinking output, or UCI's "info" lines; and the
// summary every search writes to the log. The search hands it what it finds
// as it runs; nothing else prints a search's progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "board/position.h"
#include "search/listener.h"
#include "search/multi_pv.h"

class LinesOutput;
struct TransTable;

enum class ReportForm {
    Console,  // the engine's own score figures, "<+>" and "<->" marks
    XBoard,   // mate scores in XBoard's form, the failing move marked "!" or "?"
    Uci,      // "info" lines, moves in coordinate text, mate scores in moves
};

class SearchReport : public SearchListener {
   public:
    SearchReport();
    ~SearchReport() override;

    ReportForm form = ReportForm::Console;
    // The console's say mode: the board drawn every turn, a line per root
    // move searched and the statistics after each search.
    bool say = false;
    // UCI_ShowWDL: each UCI score followed by the chances it stands for.
    std::atomic<bool> show_wdl = false;
    // Nothing on standard output (benchmarks, and a search a front end
    // ended for a line that makes its report stale); the log summary is
    // still written.
    std::atomic<bool> quiet = false;

    // The coming search is one for several lines from root: show the first
    // shown of them (table: the one the search uses, for UCI's figure).
    void expect_lines(const Position& root, int shown, const TransTable& table);

    void on_current_move(const Worker& w, int depth, int number, int count,
                         const Move& move) override;
    void on_fail_low(const Worker& w, int depth, int score, int64_t elapsed,
                     const Move& move) override;
    void on_fail_high(const Worker& w, int depth, int score, int64_t elapsed,
                      const Move& move) override;
    void on_iteration(const Worker& w, const IterationReport& r) override;
    void on_lines(const LinesReport& r) override;
    void on_finished(const Worker& w, const Move& answer, int64_t elapsed, int last_done) override;
    // A weakened engine's chosen line, shown last with the figures of the
    // last iteration shown, so that the line read last is the move played.
    void show_played_line(const Worker& w, const RootLine& line);

   private:
    // The start of a thinking line: depth, score, time and nodes.
    std::string numbers(const Worker& w, int depth, int score, int64_t elapsed) const;

    struct Scratch;
    std::unique_ptr<Scratch> scratch_;  // a copy of the root to write a line's moves in
    std::unique_ptr<LinesOutput> lines_;
    int lines_shown_ = 1;
    LinesReport last_lines_;  // the figures of the last lines shown (no lines)
};
