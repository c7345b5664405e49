#include "search/quiesce.h"

#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "board/see.h"
#include "board/tables.h"
#include "core/personality.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "movegen/legality.h"
#include "movegen/move.h"
#include "movegen/move_picker.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/worker.h"

bool may_give_check(const Position& position, const Move& m) {
    const Square king = position.square_of[position.other_side][0];
    if (m.kind == EnPassant || m.kind == CastleKingSide || m.kind == CastleQueenSide) return true;
    if (relation_of(m.from, king) == 1) return true;
    PieceType t = promotion_piece(m.kind);
    if (t == Empty) t = position.board[m.from].type;
    switch (t) {
        case Knight:
            return relation_of(m.to, king) == 2;
        case Pawn: {
            const int ahead = position.side_to_move == White ? -16 : 16;
            return king == m.to + ahead - 1 || king == m.to + ahead + 1;
        }
        case King:
            return false;
        default:
            return relation_of(m.to, king) == 1;
    }
}

int quiesce(Worker& w, int alpha, int beta) {
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    SearchStats& st = w.search_stats;
    if (position.ply > st.max_ply) st.max_ply = position.ply;
    if (position.ply >= MaxPly) return beta;
    w.pv_length[position.ply] = position.ply;

    // Draws: one earlier occurrence is enough here.
    if (position.halfmove_clock > 3) {
        if (is_repetition(position)) return 0;
        if (position.halfmove_clock >= position.fifty_limit) return 0;
    }

    if (w.context->poll_due(st.qnodes) && is_main(w) && w.context->time_is_up(st.nodes + st.qnodes))
        return 0;

    move_stack.killer1[position.ply + 1].to = OffBoard;
    move_stack.killer2[position.ply + 1].to = OffBoard;

    // Table: the entry's depth does not matter, any bound can end the node.
    Move& hash_move = move_stack.hash_move[position.ply];
    if (const auto entry = tt_probe(*w.table, position)) {
        hash_move = entry_move(*entry);
        const int s = tt_score(*entry, position.ply);
        switch (entry_bound(*entry)) {
            case UpperBound:
                if (alpha >= s) {
                    tt_count_usage(*w.table, *entry);
                    return s;
                }
                break;
            case LowerBound:
                if (s >= beta) {
                    tt_count_usage(*w.table, *entry);
                    return s;
                }
                break;
            case Exact:
                tt_count_usage(*w.table, *entry);
                if (alpha < s && s < beta) pv_from_table(w, move_stack.hash_move[position.ply]);
                return s;
            default:
                break;
        }
    } else {
        hash_move.to = OffBoard;
    }
    Move best_move = move_stack.hash_move[position.ply];

    const bool checked = in_check(position);
    const int stand_pat = checked ? position.ply - MateScore
                          : w.context->lazy_stand_pat
                              ? evaluate_within(position, w.eval, alpha, beta)
                              : evaluate(position, w.eval);
    if (stand_pat > alpha) {
        if (stand_pat >= beta) {
            tt_store(*w.table, position, 0, stand_pat, LowerBound, best_move, 0);
            return stand_pat;
        }
        alpha = stand_pat;
    }

    if (checked) {
        generate_moves(position, move_stack, w.history);
    } else {
        generate_captures(position, move_stack, w.history);
        // Most captures lead to a child that only probes the table and
        // stands pat: start every child's slot loading now, so that the load
        // has the time of the earlier children to arrive (a castling's key
        // is not worked out so: its load is wasted, and castlings are rare).
        const SlotPrefetch slots = tt_prefetch(*w.table);
        for (const Move* m = move_stack.list_begin(position.ply);
             m < move_stack.list_end_of(position.ply); ++m)
            prefetch_slot(slots, key_after(position, *m).key);
    }

    int bound = UpperBound;
    int best_score = -Infinity;
    int result = stand_pat;
    int legal = 0;
    const int margin = personality.quiesce_margin;

    // The children build their lists above this one and leave its end alone.
    const MoveVerdicts verdicts(position, checked);
    MovePicker picker(move_stack, position.ply);
    for (const Move* next; (next = picker.next()) != nullptr;) {
        const Move move = *next;

        // A move make_move would refuse stays in the list (the picker's
        // order depends on it) and is passed over unmade.
        const int verdict = verdicts.of(position, move);
        if (verdict == 0) continue;
        // A capture the delta test rejects is searched only if it gives
        // check; when it certainly does not, and is known legal, it is
        // counted without being made.
        if (!checked && result + margin + MaterialValue[position.board[move.to].type] <= alpha &&
            !may_give_check(position, move) && verdict == 1) {
            ++legal;
            continue;
        }
        // Out of check, a capture that loses material by exchange is left out.
        if (!checked && w.context->selective && is_capture_kind(move.kind) &&
            may_lose_material(position, move) && see(position, move) < 0) {
            ++legal;
            continue;
        }
        if (!make_move(position, move, tt_prefetch(*w.table))) continue;
        ++legal;

        // Delta test against the best score so far: a capture that cannot
        // lift it over alpha even with the margin is not searched, unless
        // it gives check.
        bool searched = checked || in_check(position);
        if (!searched) {
            const int gain = MaterialValue[position.undo[position.undo_count - 1].captured.type];
            searched = result + margin + gain > alpha;
        }
        int value = 0;
        if (searched) {
            ++st.qnodes;
            value = -quiesce(w, -beta, -alpha);
        }
        unmake_move(position);
        if (!searched) continue;
        // A stopped child's 0 is no score: going on would let a large capture
        // tree run past the clock and store made-up values in the table.
        if (w.context->stop_search) return 0;

        if (value > best_score) {
            if (value > alpha) {
                if (value >= beta) {
                    if (move.score < HistoryCreditLimit) credit_cutoff(w, move, 1);
                    ++st.fail_high;
                    if (legal == 1) ++st.fail_high_first;
                    tt_store(*w.table, position, 0, value, LowerBound, move, 0);
                    return value;
                }
                pv_update(w, position.ply, move);
                alpha = value;
                bound = Exact;
            }
            best_move = move;
            best_score = value;
            if (value > result) result = value;
        }
    }

    if (legal == 0 && checked) {
        result = position.ply - MateScore;
        bound = Exact;
    }
    tt_store(*w.table, position, 0, result, bound, best_move, 0);
    return result;
}
