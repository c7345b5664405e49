#include "search/multi_pv.h"

#include <algorithm>
#include <utility>

#include "board/make_move.h"
#include "board/ply_limits.h"
#include "board/position.h"
#include "board/queries.h"
#include "board/types.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/root.h"
#include "search/worker.h"

namespace {
// Half-width of each line's aspiration window around its last score.
constexpr int LineWindow = 40;

// The best of the root moves from the first-th on, searched inside a window
// about the line's last score that opens on the side it fails; false when
// the clock or a stop ended the search first.
bool search_line(Worker& w, int first, const RootLine* last, RootPass& pass) {
    const bool aspire = w.iteration > 0 && last != nullptr;
    w.root_alpha = aspire ? std::max(last->score - LineWindow, -Infinity) : -Infinity;
    w.root_beta = aspire ? std::min(last->score + LineWindow, Infinity) : Infinity;
    for (;;) {
        pass = search_root(w, first);
        if (w.context->stop_search) return false;
        if (pass.best <= w.root_alpha && w.root_alpha > -Infinity) {
            w.root_alpha = -Infinity;
            continue;
        }
        if (pass.best >= w.root_beta && w.root_beta < Infinity) {
            w.root_beta = Infinity;
            continue;
        }
        return pass.best_entry != nullptr;
    }
}

RootLine line_of(const Worker& w, const RootPass& pass) {
    RootLine line;
    line.move = *pass.best_entry;
    line.move.score = pass.best;
    line.score = pass.best;
    // Row 1 holds the line when its move raised alpha, which a pass inside
    // its window always sees; the move alone stands in otherwise.
    if (w.pv_length[1] > 1 && same_move(w.pv[1][1], line.move)) {
        for (int j = 1; j < w.pv_length[1]; ++j) line.pv.push_back(w.pv[1][j]);
        line.pv.front() = line.move;
    } else {
        line.pv.push_back(line.move);
    }
    return line;
}

// Stores the line's positions in the table as exact, as a search for one
// line does with its principal variation, so that the next iteration finds
// the line again; and carries on a line that a table cut ended early with
// the table's moves, up to depth moves, while they are moves of their
// position and no position repeats.
void settle_line(Worker& w, RootLine& line, int depth) {
    Position& p = w.position;
    MoveStack& s = w.move_stack;
    int score = line.score;
    int made = 0;
    for (int i = 0; i < depth && p.ply < MaxPly; ++i) {
        Move m;
        if (i < static_cast<int>(line.pv.size())) {
            m = line.pv[static_cast<size_t>(i)];
        } else {
            const auto entry = tt_probe(*w.table, p);
            if (!entry) break;
            m = entry_move(*entry);
        }
        // The root list stands at ply 1; deeper plies are generated here.
        if (i > 0) generate_moves(p, s, w.history);
        bool listed = false;
        for (const Move* x = s.list_begin(p.ply); x < s.list_end_of(p.ply); ++x)
            if (same_move(*x, m)) listed = true;
        if (!listed || !make_move(p, m)) {
            line.pv.resize(static_cast<size_t>(std::min<int>(i, static_cast<int>(line.pv.size()))));
            break;
        }
        unmake_move(p);
        tt_store(*w.table, p, depth - i, score, Exact, m, 0);
        make_move(p, m);
        ++made;
        if (i >= static_cast<int>(line.pv.size())) line.pv.push_back(m);
        score = -score;
        if (is_repetition(p) || p.halfmove_clock >= p.fifty_limit) break;
    }
    while (made-- > 0) unmake_move(p);
}

bool listed(const std::vector<RootLine>& lines, const Move& m) {
    for (const RootLine& l : lines)
        if (same_move(l.move, m)) return true;
    return false;
}
}  // namespace

int legal_root_moves(Worker& w) {
    int legal = 0;
    for (Move* m = w.move_stack.list_begin(1); m < w.move_stack.list_end_of(1); ++m) {
        if (!make_move(w.position, *m)) continue;
        unmake_move(w.position);
        ++legal;
    }
    return legal;
}

bool search_lines(Worker& w, LinesSearch& search) {
    MoveStack& move_stack = w.move_stack;
    std::vector<RootLine>& lines = search.lines;
    const int count = search.count;
    std::vector<RootLine> found;
    Move* const begin = move_stack.list_begin(1);
    for (int k = 0; k < count; ++k) {
        RootPass pass;
        const RootLine* last = k < static_cast<int>(lines.size()) ? &lines[k] : nullptr;
        if (!search_line(w, k, last, pass)) {
            // The lines this iteration finished come first; the older ones
            // of the other moves follow.
            for (const RootLine& l : lines)
                if (static_cast<int>(found.size()) < count && !listed(found, l.move))
                    found.push_back(l);
            lines = found;
            return false;
        }
        found.push_back(line_of(w, pass));
        // The line's move joins those left out of the next line's search.
        std::swap(*pass.best_entry, begin[k]);
    }

    // A later line can score above an earlier one when its search saw
    // more; the report and the next iteration take them best first.
    std::stable_sort(found.begin(), found.end(),
                     [](const RootLine& a, const RootLine& b) { return a.score > b.score; });
    for (int k = 0; k < count; ++k) begin[k] = found[k].move;
    // The other moves by the nodes their last search took, as one line orders them.
    std::stable_sort(begin + count, move_stack.list_end_of(1),
                     [](const Move& a, const Move& b) { return a.score > b.score; });
    // The best line last: its entry is the one the root keeps.
    for (int k = count - 1; k >= 0; --k)
        settle_line(w, found[static_cast<size_t>(k)], w.iteration + 1);
    lines = found;
    return true;
}
