#include "search/node.h"

#include <utility>

#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "board/tables.h"
#include "interface/fen.h"
#include "movegen/generate.h"
#include "movegen/legality.h"
#include "movegen/move.h"
#include "search/control.h"
#include "search/hash_table.h"
#include "search/history.h"
#include "search/quiesce.h"

namespace {
// Ordering score of the move the table proposes.
constexpr int HashMoveScore = 1000000;
// The null move is answered this many plies shallower than a real move.
constexpr int NullReduction = 3;
// Below this phase the side to move has at most one minor piece: zugzwang
// is too likely for a null move.
constexpr int NullMinPhase = 5;
// Fifty-move limit raise while a null move stands on the board.
constexpr int NullFiftyRaise = 100;

// Repetition and fifty-move draws. Near the root a single earlier
// occurrence in the game is not enough: the position must repeat inside
// the search or stand twice before it. stood_before tells that it stood
// once before the root.
bool is_draw(bool& stood_before) {
    const int n = position.undo_count;
    int lowest = n - halfmove_clock;
    if (lowest < 1) lowest = 1;
    const int root_record = n - ply + 1;
    int before_root = 0;
    for (int i = n - 4; i >= lowest; i -= 2) {
        if (position.undo[i].key != hash_key) continue;
        if (ply > 4 || i >= root_record) return true;
        if (++before_root >= 2) return true;
    }
    stood_before = before_root > 0;
    return halfmove_clock >= fifty_limit;
}

// Plays the null move inline: the record holds only what the undo needs.
void make_null_move() {
    move_stack.list_end[ply] = move_stack.list_end[ply - 1];
    UndoRecord& u = position.undo[position.undo_count];
    u.move = empty_move;
    u.captured = SquareInfo{};
    u.halfmove_clock = halfmove_clock;
    u.key = hash_key;
    u.affected = 0;
    u.castling = castling;
    u.ep_square = ep_square;
    u.material_balance = position.material[side_to_move] - position.material[other_side];
    ++position.undo_count;
    ++ply;
    ++halfmove_clock;
    hash_key ^= zobrist_ep[ep_square] ^ zobrist_ep[0];
    hash_key = ~hash_key;
    ep_square = 0;
    std::swap(side_to_move, other_side);
    fifty_limit += NullFiftyRaise;
}

void unmake_null_move() {
    fifty_limit -= NullFiftyRaise;
    --position.undo_count;
    const UndoRecord& u = position.undo[position.undo_count];
    hash_key = u.key;
    halfmove_clock = u.halfmove_clock;
    castling = u.castling;
    ep_square = u.ep_square;
    std::swap(side_to_move, other_side);
    --ply;
}

// True when the node lies on the principal variation of the root window.
bool on_root_window(int alpha, int beta) {
    if (ply & 1) return alpha == root_alpha && beta == root_beta;
    return -beta == root_alpha && -alpha == root_beta;
}
}  // namespace

int search_child(int a, int b, int depth, uint8_t child_flags) {
    if (depth > 0) return -search_node(-b, -a, depth, child_flags);
    ++search_stats.nodes;
    return -quiesce(-b, -a);
}

int search_node(int alpha, int beta, int depth, uint8_t node_flags) {
    SearchStats& st = search_stats;
    ++st.nodes;
    if (ply >= MaxPly) return beta;
    pv_length[ply] = ply;

    // Mate-distance pruning: nothing here can be worse than being mated now.
    const int floor = ply - MateScore;
    if (floor > alpha) {
        if (floor >= beta) return floor;
        alpha = floor;
    }

    if ((st.nodes & 0x1FFF) == 0x1FFF && time_is_up(true)) return 0;

    const bool checked = in_check(position) != 0;
    Move best_move = empty_move;
    int threat = 0;
    uint8_t flags = node_flags;
    Move& hash_move = move_stack.hash_move[ply];

    if (!(flags & IID_REENTRY)) {
        bool stood_before = false;
        if (halfmove_clock > 3 && is_draw(stood_before)) return 0;

        move_stack.killer1[ply + 1].to = OffBoard;
        move_stack.killer2[ply + 1].to = OffBoard;

        if (TransEntry* entry = tt_probe()) {
            hash_move = make_move_value(entry->move_from, entry->move_to, entry->move_kind);
            threat = entry->flags & MateThreatFlag;
            const int s = tt_score(*entry, ply);
            const int d = entry->depth;
            const int b = entry->flags & 3;
            // A position that stood before in the game takes no cutoff: the
            // entry may come from its first occurrence, whose replies could
            // not yet repeat it a third time.
            if (d < depth || stood_before) {
                // Nearly deep enough to say a null move would not fail high.
                if (d >= depth - 2 && (b == Exact || b == UpperBound) && s < beta)
                    flags &= ~NULL_OK;
            } else if (b == UpperBound) {
                if (s <= alpha) {
                    tt_touch(*entry);
                    return s;
                }
                if (s < beta) flags &= ~NULL_OK;
            } else if (b == LowerBound) {
                if (s >= beta) {
                    tt_touch(*entry);
                    return s;
                }
            } else if (b == Exact) {
                tt_touch(*entry);
                if (alpha < s && s < beta) pv_from_table(move_stack.hash_move[ply]);
                return s;
            }
        } else {
            hash_move.to = OffBoard;
        }
    }

    // Null move, with the mate-threat detector.
    if ((flags & 3) == NULL_OK && phase[side_to_move] >= NullMinPhase && !checked && threat == 0) {
        make_null_move();
        const int value = search_child(beta - 1, beta, depth - NullReduction, flags & 0xFC);
        unmake_null_move();
        if (stop_search) return 0;
        if (value >= beta) {
            ++st.red_null;
            return value;
        }
        // Passing would let the opponent mate at once.
        if (value == ply - (MateScore - 2)) threat = MateThreatFlag;
    }

    if (depth > 2 && hash_move.to == OffBoard && on_root_window(alpha, beta)) {
        // Internal iterative deepening: a reduced search of this same node
        // finds a first move; it also leaves this ply's list generated.
        const uint8_t f = (flags & 0xFE) | IID_REENTRY;
        const int v = search_node(alpha, beta, depth - 2, f);
        if (stop_search) return 0;
        if (v <= alpha)
            search_node(-Infinity, alpha + 1, depth - 2, f);
        else if (v >= beta)
            search_node(beta - 1, Infinity, depth - 2, f);
        if (stop_search) return 0;
        hash_move = pv[ply][ply];
        // The list was scored before that move was known: put it first.
        if (pv_length[ply] > ply) {
            for (Move* m = list_begin(ply); m < list_end_of(ply); ++m)
                if (same_move(*m, hash_move)) m->score = HashMoveScore;
        }
    } else {
        generate_moves();
    }

    int node_ext = 0;
    if (checked) {
        // Keep only the legal replies, so that the one-reply extension and
        // the mate test are exact.
        Move* end = list_end_of(ply);
        for (Move* m = list_begin(ply); m < end;) {
            if (!may_resolve_check(*m) || !make_move(position, *m)) {
                *m = *(end - 1);
                --end;
                continue;
            }
            unmake_move(position);
            ++m;
        }
        move_stack.list_end[ply] = end;
        const auto replies = end - list_begin(ply);
        if (replies == 0) {
            const int mated = ply - MateScore;
            tt_store(depth, mated, Exact, empty_move, 0);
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

    const uint8_t child_flags = (flags & 0xFD) | NULL_OK;
    int best = ply - MateScore;
    int bound = UpperBound;
    bool pv_found = false;
    int legal = 0;

    for (Move* next = list_begin(ply); next < list_end_of(ply); ++next) {
        Move* pick = next;
        for (Move* m = next + 1; m < list_end_of(ply); ++m)
            if (m->score > pick->score) pick = m;
        std::swap(*next, *pick);
        const Move move = *next;

        if (!make_move(position, move)) continue;
        prefetch_entry();
        ++legal;

        int e = 0;
        if (node_ext == 0) {
            const UndoRecord& before = position.undo[position.undo_count - 2];
            if (move.to == before.move.to &&
                position.material[side_to_move] - position.material[other_side] ==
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
            value = search_child(alpha, alpha + 1, new_depth, child_flags);
            if (!stop_search && value > alpha && value < beta)
                value = search_child(alpha, beta, new_depth, child_flags);
        } else {
            value = search_child(alpha, beta, new_depth, child_flags);
        }
        unmake_move(position);
        if (stop_search) return 0;

        if (value > best) {
            if (value > alpha && value >= beta) {
                if (move.score < HistoryCreditLimit) history_update(move, depth + 1);
                ++st.fail_high;
                if (legal == 1) ++st.fail_high_first;
                tt_store(depth, value, LowerBound, move, threat);
                return value;
            }
            if (value > alpha) {
                pv_update(ply, move);
                alpha = value;
                bound = Exact;
                pv_found = true;
            }
            best = value;
            best_move = move;
        }
    }

    if (legal > 0) {
        tt_store(depth, best, bound, best_move, threat);
        return best;
    }
    // Stalemate, or nothing to play at all.
    tt_store(depth, 0, Exact, empty_move, 0);
    return 0;
}
