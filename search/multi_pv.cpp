#include "search/multi_pv.h"

#include <algorithm>
#include <cstdlib>

#include "board/make_move.h"
#include "board/position.h"
#include "board/types.h"
#include "eval/evaluate.h"
#include "movegen/move.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/listener.h"
#include "search/root.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/worker.h"

namespace {
// Half-width of each line's aspiration window around its last score.
constexpr int LineWindow = 40;

int legal_root_moves(Worker& w) {
    int legal = 0;
    for (Move* m = w.move_stack.list_begin(1); m < w.move_stack.list_end_of(1); ++m) {
        if (!make_move(w.position, *m)) continue;
        unmake_move(w.position);
        ++legal;
    }
    return legal;
}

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

bool listed(const std::vector<RootLine>& lines, const Move& m) {
    for (const RootLine& l : lines)
        if (same_move(l.move, m)) return true;
    return false;
}
}  // namespace

std::vector<RootLine> think_lines(SearchContext& ctx, Worker& w, const Position& root,
                                  int64_t budget, int depth_limit, int count, bool stop_when_lost) {
    begin_search(ctx, w, root, budget, 0);
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    const Move fallback = root_setup(w);
    w.search_stats = SearchStats{};

    std::vector<RootLine> lines;
    const int legal = legal_root_moves(w);
    count = std::min(count, legal);
    if (count <= 0) return lines;
    if (ctx.threads != nullptr) ctx.threads->start(ctx, w, *w.eval.pawns);

    while (w.iteration <= depth_limit) {
        std::vector<RootLine> found;
        Move* const begin = move_stack.list_begin(1);
        bool complete = true;
        for (int k = 0; k < count; ++k) {
            RootPass pass;
            const RootLine* last = k < static_cast<int>(lines.size()) ? &lines[k] : nullptr;
            if (!search_line(w, k, last, pass)) {
                complete = false;
                break;
            }
            found.push_back(line_of(w, pass));
            // The line's move joins those left out of the next line's search.
            std::swap(*pass.best_entry, begin[k]);
        }

        if (!complete) {
            // The lines this iteration finished come first; the older ones
            // of the other moves follow.
            for (const RootLine& l : lines)
                if (static_cast<int>(found.size()) < count && !listed(found, l.move))
                    found.push_back(l);
            lines = found;
            break;
        }

        // A later line can score above an earlier one when its search saw
        // more; the report and the next iteration take them best first.
        std::stable_sort(found.begin(), found.end(),
                         [](const RootLine& a, const RootLine& b) { return a.score > b.score; });
        for (int k = 0; k < count; ++k) begin[k] = found[k].move;
        // The other moves by the nodes their last search took, as think orders them.
        std::stable_sort(begin + count, move_stack.list_end_of(1),
                         [](const Move& a, const Move& b) { return a.score > b.score; });
        lines = found;
        w.root_score = lines.front().score;

        if (ctx.listener != nullptr) {
            LinesReport report;
            report.depth = w.iteration + 1;
            report.seldepth = std::max(w.search_stats.max_ply - 1, report.depth);
            report.nodes = w.search_stats.nodes + w.search_stats.qnodes + ctx.helper_node_total();
            report.elapsed = w.last_elapsed;
            report.lines = &lines;
            ctx.listener->on_lines(report);
        }

        const int best = lines.front().score;
        if (w.last_elapsed > budget) break;
        if (w.iteration >= 2 && std::abs(best) > Infinity - w.iteration) break;  // mate proven
        if (stop_when_lost && best < -MateThreshold) break;
        if (ctx.search_limits.mate > 0 && best >= MateScore - 2 * ctx.search_limits.mate) break;
        if (legal < 2) break;  // forced move
        ++w.iteration;
    }
    if (ctx.threads != nullptr) ctx.threads->stop();
    // A search stopped before its first line is found plays what think
    // would then play: the table's move or the first legal one.
    if (lines.empty()) {
        RootLine l;
        l.move = fallback;
        l.score = w.root_score > -Infinity ? w.root_score : evaluate(position, w.eval);
        l.move.score = l.score;
        l.pv.push_back(l.move);
        lines.push_back(l);
    }
    return lines;
}
