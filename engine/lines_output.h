// The report of a search for several lines, in the form of the protocol in
// use: UCI's "info ... multipv K ... pv" lines, or one thinking line per line
// for XBoard's engine-output window and the console.
#pragma once

#include <memory>

#include "board/position.h"
#include "search/hash_table.h"
#include "search/multi_pv.h"

// Writes the lines of one finished iteration. It keeps its own copy of the
// root, taken when it is made, to write the lines' moves in algebraic text
// while the search goes on with the game's.
class LinesOutput {
   public:
    // table: the one whose use the UCI lines report.
    LinesOutput(const Position& root, const TransTable& table);
    ~LinesOutput();
    // Prints the first shown lines of the report: UCI's info lines, or
    // thinking lines with the mate scores in XBoard's form or the engine's;
    // wdl: each UCI score followed by the chances it stands for.
    void print(const LinesReport& report, int shown, bool uci_report, bool xboard_scores,
               bool wdl = false);

   private:
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
    const TransTable& table_;
};

// XBoard reads a mate in N moves as 100000 + N and mated in N as
// -100000 - N; the console keeps the engine's own figures.
int xboard_score(int score);
