#include "xboard/thinking_report.h"

#include <string>

#include "engine/lines_output.h"
#include "search/worker.h"

int ThinkingReport::shown_score(int score) const { return xboard_score(score); }

void ThinkingReport::on_fail_low(const Worker& w, int depth, int score, int64_t elapsed,
                                 const Move& move) {
    // An interface reads the text after the numbers as moves: the move that
    // failed low, with its mark, or no line.
    if (quiet || move.to == OffBoard) return;
    write_line(numbers(w, depth, score, elapsed) + algebraic_text(w.position, w.move_stack, move) +
               "?\n");
}

void ThinkingReport::on_fail_high(const Worker& w, int depth, int score, int64_t elapsed,
                                  const Move& move) {
    if (quiet) return;
    write_line(numbers(w, depth, score, elapsed) + algebraic_text(w.position, w.move_stack, move) +
               "!\n");
}
