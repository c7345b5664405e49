#include "search/node.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "board/see.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "movegen/legality.h"
#include "movegen/move.h"
#include "movegen/move_picker.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/quiesce.h"
#include "search/quiet_history.h"
#include "search/reductions.h"
#include "search/worker.h"

namespace {
// The null move is answered this many plies shallower than a real move.
constexpr int NullReduction = 3;
// Below this phase the side to move has at most one minor piece: zugzwang
// is too likely for a null move.
constexpr int NullMinPhase = 5;

// The selective search's margins and limits (centipawns, plies).
// Scores this far from a mate are taken for one: no margin test trusts them.
constexpr int MateBound = MateScore - MaxPly - 1;
constexpr int ReverseFutilityDepth = 6;
constexpr int ReverseFutilityMargin = 85;
// From this depth a null move's fail-high is checked by a reduced search
// without one (zugzwang).
constexpr int NullVerifyDepth = 12;
constexpr int FutilityDepth = 6;
constexpr int FutilityBase = 90;
constexpr int FutilityPerPly = 90;
constexpr int LateMoveDepth = 8;
constexpr int LateReductionDepth = 3;

// Quiet moves searched at a node before the rest are passed over, by
// whether the evaluation improves and by depth.
constexpr int late_move_count(bool improving, int depth) {
    return (5 + depth * depth) * (1 + (improving ? 1 : 0)) / 2;
}

bool is_quiet(const Move& m) {
    return !is_capture_kind(m.kind) && promotion_piece(m.kind) == Empty;
}

// Captures that lose material by exchange go after the quiet moves (their
// order among themselves by the victim); a capture of a piece worth at
// least the taker never loses.
constexpr int32_t LosingCaptureScore = -(1 << 20);
constexpr int SeePruneDepth = 6;
constexpr int SeePrunePerPly = 110;

// The refutation of the opponent's last move: after the killers, before
// the other quiet moves.
constexpr int32_t ScoreCounterMove = 140;
// History scores are divided by this for the ordering score, which keeps
// every quiet move below the killers.
constexpr int HistoryOrderScale = 512;

// The selective search's order: losing captures after the quiet moves, the
// quiet moves by their history, the counter-move before them.
void order_moves(const Worker& w, const MoveContext& context) {
    const Position& position = w.position;
    const MoveStack& move_stack = w.move_stack;
    const QuietHistory& h = *w.quiet_history;
    const uint32_t counter =
        context.previous >= 0 ? move_code(h.counter_move[context.previous]) : move_code(Move{});
    for (Move* m = move_stack.list_begin(position.ply); m < move_stack.list_end_of(position.ply);
         ++m) {
        if (m->score == ScoreHashMove || m->score == ScoreKiller1 || m->score == ScoreKiller2)
            continue;
        if (is_quiet(*m)) {
            m->score = move_code(*m) == counter
                           ? ScoreCounterMove
                           : quiet_score(h, position, context, *m) / HistoryOrderScale;
        } else if (is_capture_kind(m->kind) && m->score >= 0 && may_lose_material(position, *m) &&
                   see(position, *m) < 0) {
            m->score = LosingCaptureScore + MaterialValue[position.board[m->to].type];
        }
    }
}

// Repetition and fifty-move draws. Near the root a single earlier
// occurrence in the game is not enough: the position must repeat inside
// the search or stand twice before it. stood_before tells that it stood
// once before the root.
bool is_draw(const Position& position, bool& stood_before) {
    if (position.ply > 4) {
        if (repetitions(position, 1, 1) > 0) return true;
    } else {
        const int root_record = position.undo_count - position.ply + 1;
        if (repetitions(position, root_record, 1) > 0) return true;
        // No occurrence inside the search: every one found stands before the root.
        const int before_root = repetitions(position, 1, 2);
        if (before_root >= 2) return true;
        stood_before = before_root > 0;
    }
    return position.halfmove_clock >= position.fifty_limit;
}

// True when the node lies on the principal variation of the root window.
bool on_root_window(const Worker& w, int alpha, int beta) {
    const Position& position = w.position;
    if (position.ply & 1) return alpha == w.root_alpha && beta == w.root_beta;
    return -beta == w.root_alpha && -alpha == w.root_beta;
}
}  // namespace

int search_child(Worker& w, int a, int b, int depth, uint8_t child_flags) {
    if (depth > 0) return -search_node(w, -b, -a, depth, child_flags);
    SearchStats& st = w.search_stats;
    ++st.nodes;
    // The count passes the clock test's mark here as well: many lines drop
    // into quiescence straight from a reduced depth.
    if (w.context->poll_due(st.nodes) && is_main(w)) w.context->time_is_up(st.nodes + st.qnodes);
    return -quiesce(w, -b, -a);
}

int search_node(Worker& w, int alpha, int beta, int depth, uint8_t node_flags) {
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    SearchStats& st = w.search_stats;
    ++st.nodes;
    if (position.ply >= MaxPly) return beta;
    w.pv_length[position.ply] = position.ply;

    // Mate-distance pruning: nothing here can be worse than being mated now.
    const int floor = position.ply - MateScore;
    if (floor > alpha) {
        if (floor >= beta) return floor;
        alpha = floor;
    }

    if (w.context->poll_due(st.nodes) && is_main(w) && w.context->time_is_up(st.nodes + st.qnodes))
        return 0;

    const bool checked = in_check(position);
    Move best_move = EmptyMove;
    int threat = 0;
    uint8_t flags = node_flags;
    Move& hash_move = move_stack.hash_move[position.ply];
    // Against a bare king the search stays full width: the mating side
    // needs its few exact quiet moves, which the margins made for fights
    // over material would thin out.
    const bool selective =
        w.context->selective && position.material[White] > 0 && position.material[Black] > 0;
    const bool pv_node = beta - alpha > 1;
    // A table score that bounds the evaluation on the right side replaces it.
    int table_score = NoEval;
    int table_bound = 0;

    if (!(flags & IidReentry)) {
        bool stood_before = false;
        if (position.halfmove_clock > 3 && is_draw(position, stood_before)) return 0;

        move_stack.killer1[position.ply + 1].to = OffBoard;
        move_stack.killer2[position.ply + 1].to = OffBoard;

        if (auto entry = tt_probe(*w.table, position)) {
            hash_move = entry_move(*entry);
            threat = entry_threat(*entry);
            const int s = tt_score(*entry, position.ply);
            const int d = entry->depth;
            const int b = entry_bound(*entry);
            table_score = s;
            table_bound = b;
            // A position that stood before in the game takes no cutoff: the
            // entry may come from its first occurrence, whose replies could
            // not yet repeat it a third time.
            if (d < depth || stood_before) {
                // Nearly deep enough to say a null move would not fail high.
                if (d >= depth - 2 && (b == Exact || b == UpperBound) && s < beta) flags &= ~NullOk;
            } else if (b == UpperBound) {
                if (s <= alpha) {
                    tt_touch(*w.table, *entry);
                    return s;
                }
                if (s < beta) flags &= ~NullOk;
            } else if (b == LowerBound) {
                if (s >= beta) {
                    tt_touch(*w.table, *entry);
                    return s;
                }
            } else if (b == Exact) {
                tt_touch(*w.table, *entry);
                if (alpha < s && s < beta) pv_from_table(w, move_stack.hash_move[position.ply]);
                return s;
            }
        } else {
            hash_move.to = OffBoard;
        }
    }

    // The static evaluation of the node and whether it improves on the one
    // of the side to move two plies up.
    int eval = NoEval;
    bool improving = false;
    if (selective) {
        if (flags & IidReentry) {
            eval = w.static_eval[position.ply];
        } else if (!checked) {
            // Far outside the window the material balance bounds the
            // evaluation on the safe side of every margin test below.
            eval = w.context->lazy_stand_pat ? evaluate_within(position, w.eval, alpha, beta)
                                             : evaluate(position, w.eval);
            w.static_eval[position.ply] = eval;
            if (table_score != NoEval && std::abs(table_score) < MateBound &&
                (table_bound == Exact || (table_bound == LowerBound) == (table_score > eval)))
                eval = table_score;
        } else {
            w.static_eval[position.ply] = NoEval;
        }
        const int own = w.static_eval[position.ply];
        const int before = position.ply >= 3 ? w.static_eval[position.ply - 2] : NoEval;
        improving = own != NoEval && (before == NoEval || own > before);
    }

    if (selective && !(flags & IidReentry) && !pv_node && !checked) {
        // Reverse futility: far enough above beta that no move will fall
        // back under it at this depth.
        if (depth <= ReverseFutilityDepth && std::abs(beta) < MateBound &&
            eval - ReverseFutilityMargin * (depth - (improving ? 1 : 0)) >= beta)
            return eval;

        // Null move off the principal variation only when the evaluation
        // is at least beta, reduced more with the depth and the margin.
        if ((flags & NullOk) && eval >= beta && depth >= 2 &&
            position.phase[position.side_to_move] >= NullMinPhase && threat == 0) {
            const int r = 3 + depth / 4 + std::min(3, (eval - beta) / 200);
            move_stack.start_list(position.ply);
            make_null_move(position);
            int value = search_child(w, beta - 1, beta, depth - r, flags & ~(NullOk | IidReentry));
            unmake_null_move(position);
            if (w.context->stop_search) return 0;
            if (value >= beta) {
                if (value >= MateBound) value = beta;
                if (depth < NullVerifyDepth) {
                    ++st.red_null;
                    return value;
                }
                const int v = search_node(w, beta - 1, beta, depth - r, flags & ~NullOk);
                if (w.context->stop_search) return 0;
                if (v >= beta) {
                    ++st.red_null;
                    return value;
                }
            } else if (value == position.ply - (MateScore - 2)) {
                // Passing would let the opponent mate at once.
                threat = MateThreatFlag;
            }
        }
    }

    // Null move, with the mate-threat detector.
    if (!selective && (flags & (NullOk | IidReentry)) == NullOk &&
        position.phase[position.side_to_move] >= NullMinPhase && !checked && threat == 0) {
        move_stack.start_list(position.ply);
        make_null_move(position);
        const int value =
            search_child(w, beta - 1, beta, depth - NullReduction, flags & ~(NullOk | IidReentry));
        unmake_null_move(position);
        if (w.context->stop_search) return 0;
        if (value >= beta) {
            ++st.red_null;
            return value;
        }
        // Passing would let the opponent mate at once.
        if (value == position.ply - (MateScore - 2)) threat = MateThreatFlag;
    }

    if (depth > 2 && hash_move.to == OffBoard && on_root_window(w, alpha, beta)) {
        // Internal iterative deepening: a reduced search of this same node
        // finds a first move; it also leaves this ply's list generated.
        const uint8_t f = (flags & ~NullOk) | IidReentry;
        const int v = search_node(w, alpha, beta, depth - 2, f);
        if (w.context->stop_search) return 0;
        if (v <= alpha)
            search_node(w, -Infinity, alpha + 1, depth - 2, f);
        else if (v >= beta)
            search_node(w, beta - 1, Infinity, depth - 2, f);
        if (w.context->stop_search) return 0;
        hash_move = w.pv[position.ply][position.ply];
        // The list was scored before that move was known: put it first.
        if (w.pv_length[position.ply] > position.ply) {
            for (Move* m = move_stack.list_begin(position.ply);
                 m < move_stack.list_end_of(position.ply); ++m)
                if (same_move(*m, hash_move)) m->score = ScoreHashMove;
        }
    } else {
        generate_moves(position, move_stack, w.history);
    }
    MoveContext context;
    if (selective) {
        context = move_context(position);
        order_moves(w, context);
    }

    int node_ext = 0;
    if (checked) {
        // Keep only the legal replies, so that the one-reply extension and
        // the mate test are exact.
        const int replies = filter_legal(position, move_stack);
        if (replies == 0) {
            const int mated = position.ply - MateScore;
            tt_store(*w.table, position, depth, mated, Exact, EmptyMove, 0);
            return mated;
        }
        if (replies == 1) {
            ++st.ext_one_reply;
            node_ext = 1;
            ++depth;
        }
    }
    if (threat != 0 && node_ext == 0) {
        ++st.ext_mate;
        node_ext = 1;
        ++depth;
    }

    const uint8_t child_flags = (flags & ~IidReentry) | NullOk;
    int best = position.ply - MateScore;
    int bound = UpperBound;
    bool pv_found = false;
    int legal = 0;
    int quiets = 0;
    // The quiet moves searched here, for the history's charge at a cut-off.
    constexpr int TriedLimit = 64;
    Move tried[TriedLimit];
    // Quiet moves are passed over from here on (futility or move count).
    bool skip_quiets = false;
    const bool may_prune = selective && !checked && eval != NoEval;

    MovePicker picker(move_stack, position.ply);
    for (const Move* next; (next = picker.next()) != nullptr;) {
        const Move move = *next;

        // In check the list holds only legal replies. Otherwise a move
        // make_move would refuse stays in the list (the picker's order
        // depends on it) and is passed over unmade.
        if (!checked && legality_out_of_check(position, move) == 0) continue;
        const bool quiet = is_quiet(move);
        if (may_prune && quiet && legal > 0 && best > -MateBound &&
            !may_give_check(position, move)) {
            if (!skip_quiets &&
                ((depth <= LateMoveDepth && quiets >= late_move_count(improving, depth)) ||
                 (depth <= FutilityDepth && eval + FutilityBase + FutilityPerPly * depth <= alpha)))
                skip_quiets = true;
            if (skip_quiets) {
                ++st.red_futile;
                continue;
            }
        }
        // A capture that loses much by exchange is not worth a low-depth
        // search.
        if (may_prune && !quiet && legal > 0 && best > -MateBound && depth <= SeePruneDepth &&
            move.score < 0 && !may_give_check(position, move) &&
            see(position, move) < -SeePrunePerPly * depth) {
            ++st.red_futile;
            continue;
        }
        if (!make_move(position, move, tt_prefetch(*w.table))) continue;
        ++legal;
        if (quiet && quiets < TriedLimit) tried[quiets] = move;
        if (quiet) ++quiets;

        int e = 0;
        if (node_ext == 0) {
            const UndoRecord& before = position.undo[position.undo_count - 2];
            if (move.to == before.move.to &&
                position.material[position.side_to_move] - position.material[position.other_side] ==
                    before.material_balance) {
                ++st.ext_recapture;
                e = 1;
            } else if (seventh_rank[move.to] == 1 && position.board[move.to].type == Pawn) {
                ++st.ext_pawn7;
                e = 1;
            } else if (in_check(position)) {
                ++st.ext_check;
                e = 1;
            }
        }
        const int new_depth = depth - 1 + e;

        int value;
        if (selective && legal > 1) {
            // Late quiet moves are searched first at a reduced depth, and
            // again at their full depth only when they beat alpha there.
            int r = 0;
            if (depth >= LateReductionDepth && quiet && legal > (pv_node ? 3 : 1) && !checked &&
                e == 0 && !in_check(position)) {
                r = late_reduction(depth, legal);
                if (pv_node) --r;
                if (!improving) ++r;
                if (move.score == ScoreKiller1 || move.score == ScoreKiller2 ||
                    move.score == ScoreCounterMove)
                    --r;
                else
                    r -= move.score / 32;
                r = std::clamp(r, 0, new_depth - 1);
            }
            if (r > 0) ++st.red_zg;
            value = search_child(w, alpha, alpha + 1, new_depth - r, child_flags);
            if (r > 0 && !w.context->stop_search && value > alpha) {
                ++st.ext_delay;
                value = search_child(w, alpha, alpha + 1, new_depth, child_flags);
                if (value > alpha) ++st.ext_good;
            }
            if (!w.context->stop_search && value > alpha && value < beta)
                value = search_child(w, alpha, beta, new_depth, child_flags);
        } else if (pv_found) {
            value = search_child(w, alpha, alpha + 1, new_depth, child_flags);
            if (!w.context->stop_search && value > alpha && value < beta)
                value = search_child(w, alpha, beta, new_depth, child_flags);
        } else {
            value = search_child(w, alpha, beta, new_depth, child_flags);
        }
        unmake_move(position);
        if (w.context->stop_search) return 0;

        if (value > best) {
            if (value > alpha && value >= beta) {
                if (selective) {
                    if (quiet) {
                        credit_cutoff(w, move, depth + 1);
                        reward_quiet(*w.quiet_history, position, context, move, tried,
                                     std::min(quiets, TriedLimit) - 1, depth);
                    }
                } else if (move.score < HistoryCreditLimit) {
                    credit_cutoff(w, move, depth + 1);
                }
                ++st.fail_high;
                if (legal == 1) ++st.fail_high_first;
                tt_store(*w.table, position, depth, value, LowerBound, move, threat);
                return value;
            }
            if (value > alpha) {
                pv_update(w, position.ply, move);
                alpha = value;
                bound = Exact;
                pv_found = true;
            }
            best = value;
            best_move = move;
        }
    }

    if (legal > 0) {
        tt_store(*w.table, position, depth, best, bound, best_move, threat);
        return best;
    }
    // Stalemate, or nothing to play at all.
    tt_store(*w.table, position, depth, 0, Exact, EmptyMove, 0);
    return 0;
}
