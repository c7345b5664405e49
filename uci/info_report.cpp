#include "uci/info_report.h"

#include <string>

#include "engine/uci_report.h"
#include "search/hash_table.h"
#include "search/worker.h"

void InfoReport::on_fail_low(const Worker& w, int depth, int score, int64_t, const Move&) {
    if (quiet) return;
    write_line(uci_numbers(w, depth, score, UpperBound, show_wdl) + "\n");
}

void InfoReport::on_fail_high(const Worker& w, int depth, int score, int64_t, const Move& move) {
    if (quiet) return;
    write_line(uci_numbers(w, depth, score, LowerBound, show_wdl) + " pv " +
               coordinate_move_text(w.position, move) + "\n");
}

std::string InfoReport::iteration_numbers(const Worker& w, const IterationReport& r) const {
    return uci_numbers(w, r.depth, r.score, r.bound, show_wdl);
}

std::string InfoReport::line_move(const Worker&, const Position& p, const MoveStack&, const Move& m,
                                  int made) const {
    std::string text = made == 0 ? " pv " : " ";
    text += coordinate_move_text(p, m);
    return text;
}

std::string InfoReport::after_line_move(Position&, MoveStack&) { return ""; }
