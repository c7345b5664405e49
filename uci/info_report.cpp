#include "uci/info_report.h"

#include <string>

#include "board/make_move.h"
#include "engine/uci_report.h"
#include "movegen/generate.h"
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

void InfoReport::on_iteration(const Worker& w, const IterationReport& r) {
    if (quiet) return;
    std::string text = uci_numbers(w, r.depth, r.score, r.bound, show_wdl);
    // The moves are written in the positions they are played in, on a copy
    // of the root.
    Position& p = scratch_->position;
    MoveStack& s = scratch_->stack;
    p = w.position;
    s.reset_base();
    int made = 0;
    for (const Move& m : r.line) {
        generate_moves(p, s, scratch_->history);
        text += made == 0 ? " pv " : " ";
        text += coordinate_move_text(p, m);
        if (!make_move(p, m)) break;
        ++made;
    }
    while (made-- > 0) unmake_move(p);
    write_line(text + "\n");
}
