#include "search/root.h"

#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "movegen/legality.h"
#include "movegen/move.h"
#include "movegen/move_picker.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/listener.h"
#include "search/node.h"
#include "search/quiesce.h"
#include "search/worker.h"

namespace {
// The first-ply reply search credits a refutation scored below this.
constexpr int FirstPlyCreditLimit = 150;
// Half-width of the window placed around a table score at the root.
constexpr int RootWindow = 40;

inline int64_t thousands_of_nodes(const Worker& w) {
    return (w.search_stats.nodes + w.search_stats.qnodes) / 1000;
}

// A caller that names root moves has only those searched; the fallback
// answer below is then one of them too.
void keep_named_root_moves(MoveStack& s, const std::vector<Move>& named) {
    if (named.empty()) return;
    Move* kept = s.list_begin(1);
    for (Move* m = s.list_begin(1); m < s.list_end_of(1); ++m) {
        for (const Move& n : named) {
            if (!same_move(*m, n)) continue;
            *kept++ = *m;
            break;
        }
    }
    s.list_end[1] = kept;
}
}  // namespace

Move root_setup(Worker& w) {
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    move_stack.killer1[1].to = move_stack.killer2[1].to = OffBoard;
    move_stack.killer1[2].to = move_stack.killer2[2].to = OffBoard;
    w.pv_length[1] = 1;
    // The root's static evaluation, for the improving test two plies down.
    if (w.context->selective)
        w.static_eval[1] = in_check(position) ? NoEval : evaluate(position, w.eval);

    Move answer = EmptyMove;
    Move& hash_move = move_stack.hash_move[1];
    if (const auto entry = tt_probe(*w.table, position)) {
        hash_move = entry_move(*entry);
        const int s = tt_score(*entry, 1);
        answer = hash_move;
        w.root_score = s;
        switch (entry_bound(*entry)) {
            case UpperBound:
                w.root_beta = s + RootWindow;
                break;
            case LowerBound:
                w.root_alpha = s - RootWindow;
                break;
            case Exact:
                w.root_alpha = s - RootWindow;
                w.root_beta = s + RootWindow;
                pv_from_table(w, move_stack.hash_move[1]);
                break;
            default:
                break;
        }
    } else {
        hash_move.to = OffBoard;
    }

    move_stack.reset_base();
    generate_moves(position, move_stack, w.history);
    if (in_check(position)) filter_legal(position, move_stack);
    keep_named_root_moves(move_stack, w.context->search_limits.root_moves);
    sort_moves(move_stack, position.ply);

    // The fallback is played if no iteration completes, so it must be a
    // move of this position that make_move accepts.
    if (answer.to != OffBoard) {
        bool found = false;
        for (Move* m = move_stack.list_begin(1); m < move_stack.list_end_of(1); ++m)
            if (same_move(*m, answer)) found = true;
        if (!found) answer.to = OffBoard;
    }
    if (answer.to == OffBoard || !make_move(position, answer)) {
        answer = EmptyMove;
        for (Move* m = move_stack.list_begin(1); m < move_stack.list_end_of(1); ++m) {
            if (make_move(position, *m)) {
                unmake_move(position);
                answer = *m;
                break;
            }
        }
    } else {
        unmake_move(position);
    }
    return answer;
}

RootPass search_root(Worker& w, int first) {
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    RootPass pass;
    const int k = w.iteration;
    const int d = k + 1;
    Move* const begin = move_stack.list_begin(1) + first;
    Move* const end = move_stack.list_end_of(1);
    const int count = static_cast<int>(end - begin);
    for (Move* m = begin; m < end; ++m) m->score = -Infinity;
    int alpha = w.root_alpha;
    bool pv_found = false;
    if (is_main(w)) {
        // A pass repeated at the same depth after a fail keeps its start.
        if (w.progress.depth.load() != d) w.progress.iteration_start = w.context->now();
        w.progress.depth = d;
        w.progress.move_count = count;
    }

    for (Move* m = begin; m < end; ++m) {
        const Move move = *m;
        if (is_main(w)) {
            w.progress.move_number = static_cast<int>(m - begin) + 1;
            w.progress.move = pack_move(move);
        }
        if (is_main(w) && w.context->listener != nullptr)
            w.context->listener->on_current_move(w, d, static_cast<int>(m - begin) + 1, count,
                                                 move);
        if (!make_move(position, move, tt_prefetch(*w.table))) continue;
        const int64_t before = thousands_of_nodes(w);
        const int64_t nodes_before = w.search_stats.nodes + w.search_stats.qnodes;
        ++pass.legal;

        // Checks and pawns reaching the seventh are searched a ply deeper.
        int ext = 0;
        if (in_check(position))
            ext = 1;
        else if (seventh_rank[move.to] == 1 && position.board[move.to].type == Pawn)
            ext = 1;

        int value;
        if (k == 0) {
            value = -search_first_ply(w);
        } else if (pv_found) {
            value = -search_node(w, -alpha - 1, -alpha, k + ext, NullOk);
            if (!w.context->stop_search && value > alpha && value < w.root_beta)
                value = -search_node(w, -w.root_beta, -alpha, k + ext, NullOk);
        } else {
            value = -search_node(w, -w.root_beta, -alpha, k + ext, NullOk);
        }
        unmake_move(position);
        if (w.context->stop_search) break;
        const int64_t spent = w.search_stats.nodes + w.search_stats.qnodes - nodes_before;
        pass.root_nodes += spent;

        if (k > 0) {
            m->score = static_cast<int32_t>(thousands_of_nodes(w) - before);
        } else {
            m->score = value;
            if (value > w.root_alpha) ++pass.count_above;
        }
        // Only the main worker reads the clock: a test's clock counts its readings.
        if (is_main(w)) w.last_elapsed = w.context->now() - w.context->search_start;
        pass.elapsed = w.last_elapsed;

        if (value > pass.best) {
            pass.best = value;
            pass.iteration_best = *m;
            pass.best_entry = m;
            pass.best_first = pass.legal == 1;
            pass.best_nodes = spent;
            if (value > alpha) {
                if (value >= w.root_beta) {
                    pass.failed_high = true;
                    if (move.kind > PromoteQueen) credit_cutoff(w, move, k + ext + 1);
                    break;
                }
                alpha = value;
                pv_update(w, 1, move);
                pv_found = true;
            }
        }
    }
    pass.elapsed = w.last_elapsed;
    return pass;
}

int search_first_ply(Worker& w) {
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    SearchStats& st = w.search_stats;
    const int p = position.ply;
    ++st.qnodes;
    w.pv_length[p] = p;
    if (p >= MaxPly) return Infinity;
    if (p > st.max_ply) st.max_ply = p;

    if (position.halfmove_clock > 3) {
        if (is_repetition(position)) return 0;
        if (position.halfmove_clock >= position.fifty_limit) return 0;
    }
    if (w.context->poll_due(st.qnodes) && is_main(w) && w.context->time_is_up(st.nodes + st.qnodes))
        return 0;

    move_stack.killer1[p + 1].to = OffBoard;
    move_stack.killer2[p + 1].to = OffBoard;

    Move& hash_move = move_stack.hash_move[p];
    if (const auto entry = tt_probe(*w.table, position)) {
        hash_move = entry_move(*entry);
        const int s = tt_score(*entry, p);
        // Only a searched entry (not one of depth 0) can end this node.
        if (entry->depth != 0) {
            const int b = entry_bound(*entry);
            if ((b == UpperBound && s <= -Infinity) || (b == LowerBound && s >= Infinity)) {
                tt_count_usage(*w.table, *entry);
                return s;
            }
            if (b == Exact) {
                tt_count_usage(*w.table, *entry);
                if (-Infinity < s && s < Infinity) pv_from_table(w, move_stack.hash_move[p]);
                return s;
            }
        }
    } else {
        hash_move.to = OffBoard;
    }

    Move best_move = move_stack.hash_move[p];
    const bool checked = in_check(position);
    const int stand_pat = checked ? p - MateScore : evaluate(position, w.eval);
    int alpha;
    if (stand_pat <= -Infinity) {
        alpha = -Infinity;
    } else if (stand_pat >= Infinity) {
        tt_store(*w.table, position, 0, stand_pat, LowerBound, best_move, 0);
        return stand_pat;
    } else {
        alpha = stand_pat;
    }

    generate_moves(position, move_stack, w.history);
    int best_score = -Infinity;
    int result = stand_pat;
    int bound = UpperBound;
    int legal = 0;

    MovePicker picker(move_stack, p);
    for (const Move* next; (next = picker.next()) != nullptr;) {
        const Move move = *next;

        if (checked && !may_resolve_check(position, move)) continue;
        if (!make_move(position, move, tt_prefetch(*w.table))) continue;
        ++legal;
        // Only tactical replies: captures, queen promotions, castling and
        // checks (every reply when in check).
        const bool searched = checked || move.kind < Quiet || in_check(position);
        int value = 0;
        if (searched) value = -quiesce(w, -Infinity, -alpha);
        unmake_move(position);
        if (!searched) continue;
        if (w.context->stop_search) return 0;  // as in quiescence: the clock has run out

        if (value > best_score) {
            if (value > alpha && value >= Infinity) {
                if (move.score < FirstPlyCreditLimit) credit_cutoff(w, move, 1);
                ++st.fail_high;
                if (legal == 1) ++st.fail_high_first;
                tt_store(*w.table, position, 0, value, LowerBound, move, 0);
                return value;
            }
            if (value > alpha) {
                alpha = value;
                pv_update(w, p, move);
                bound = Exact;
            }
            best_move = move;
            best_score = value;
            if (value > result) result = value;
        }
    }

    if (legal == 0 && checked) {
        result = p - MateScore;
        bound = Exact;
    }
    tt_store(*w.table, position, 0, result, bound, best_move, 0);
    return result;
}
