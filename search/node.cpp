#include "search/node.h"

#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "board/tables.h"
#include "movegen/generate.h"
#include "movegen/legality.h"
#include "movegen/move.h"
#include "movegen/move_picker.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/quiesce.h"
#include "search/worker.h"

namespace {
// The null move is answered this many plies shallower than a real move.
constexpr int NullReduction = 3;
// Below this phase the side to move has at most one minor piece: zugzwang
// is too likely for a null move.
constexpr int NullMinPhase = 5;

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
    ++w.search_stats.nodes;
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

    // Null move, with the mate-threat detector.
    if ((flags & (NullOk | IidReentry)) == NullOk &&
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

    MovePicker picker(move_stack, position.ply);
    for (const Move* next; (next = picker.next()) != nullptr;) {
        const Move move = *next;

        // In check the list holds only legal replies. Otherwise a move
        // make_move would refuse stays in the list (the picker's order
        // depends on it) and is passed over unmade.
        if (!checked && legality_out_of_check(position, move) == 0) continue;
        if (!make_move(position, move, tt_prefetch(*w.table))) continue;
        ++legal;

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
        if (pv_found) {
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
                if (move.score < HistoryCreditLimit) credit_cutoff(w, move, depth + 1);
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
