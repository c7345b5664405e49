// The report of the game's searches: the console's thinking lines (with its
// say mode's extra lines and statistics) and the summary every search
// writes to the log. The search hands it what it finds as it runs; nothing
// else prints a search's progress. A protocol's front end installs its own
// report in its place, made from this one (XBoard's thinking output, UCI's
// "info" lines).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "board/position.h"
#include "movegen/history.h"
#include "movegen/move.h"
#include "search/listener.h"
#include "search/multi_pv.h"

class LinesOutput;
struct TransTable;

class SearchReport : public SearchListener {
   public:
    SearchReport();
    ~SearchReport() override;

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

   protected:
    // The score as a thinking line shows it: the engine's own figure here.
    virtual int shown_score(int score) const { return score; }
    // The start of a thinking line: depth, score, time and nodes.
    std::string numbers(const Worker& w, int depth, int score, int64_t elapsed) const;
    // A finished iteration's line: its numbers, each move's text (made: the
    // moves of the line made before it) and what follows a made move.
    virtual std::string iteration_numbers(const Worker& w, const IterationReport& r) const;
    virtual std::string line_move(const Worker& w, const Position& p, const MoveStack& s,
                                  const Move& m, int made) const;
    virtual std::string after_line_move(Position& p, MoveStack& s);
    // A line written whole, unless the report is quiet by then.
    void write_line(const std::string& text) const;
    // How the lines of a search for several are written: as UCI's info
    // lines, and with XBoard's scores; thinking lines with the engine's
    // own scores here.
    virtual bool uci_lines() const { return false; }
    virtual bool xboard_scores() const { return false; }

    // A copy of the root to write a line's moves in.
    struct Scratch {
        MoveRecord record;
        Position position{record};
        MoveStack stack;
        History history;
    };
    std::unique_ptr<Scratch> scratch_;

   private:
    std::unique_ptr<LinesOutput> lines_;
    int lines_shown_ = 1;
    LinesReport last_lines_;  // the figures of the last lines shown (no lines)
};

// A move of p in the engine's algebraic text (s holds p's list), and in
// coordinate text.
std::string algebraic_text(const Position& p, const MoveStack& s, const Move& m);
std::string coordinate_move_text(const Position& p, const Move& m);
