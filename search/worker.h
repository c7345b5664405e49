// The searching worker: everything one search changes as it runs, in one
// object that the search routines are handed by reference. What every search
// shares is reached through the context it is handed (the stop flags, the
// clock, the limits, the listener, the helper threads) or stays with its
// module: the transposition table (search/hash_table), the personality
// (core/) and the constant tables (board/tables).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "board/ply_limits.h"
#include "board/position.h"
#include "eval/eval_work.h"
#include "movegen/history.h"
#include "movegen/move.h"
#include "search/quiet_history.h"

struct SearchContext;
struct TransTable;

// A count that one thread raises while others may read it (the report sums
// the nodes of every searching thread): a plain read and write, as cheap as
// an ordinary counter, and whole to every reader.
class SharedCount {
   public:
    SharedCount(int64_t v = 0) : value_(v) {}
    SharedCount(const SharedCount& o) : value_(o.get()) {}
    SharedCount& operator=(const SharedCount& o) {
        set(o.get());
        return *this;
    }
    SharedCount& operator=(int64_t v) {
        set(v);
        return *this;
    }
    operator int64_t() const { return get(); }
    SharedCount& operator++() {
        set(get() + 1);
        return *this;
    }
    SharedCount& operator+=(int64_t v) {
        set(get() + v);
        return *this;
    }

   private:
    int64_t get() const { return value_.load(std::memory_order_relaxed); }
    void set(int64_t v) { value_.store(v, std::memory_order_relaxed); }
    std::atomic<int64_t> value_;
};

// Counters of one search, reset by think. The two fail-high counters start
// at 1 so that the report's percentages never divide by zero.
struct SearchStats {
    SharedCount nodes = 1;
    SharedCount qnodes = 0;
    int32_t max_ply = 0;
    int64_t fail_high = 1;
    int64_t fail_high_first = 1;
    int64_t ext_check = 0;
    int64_t ext_pawn7 = 0;
    int64_t ext_mate = 0;
    int64_t ext_one_reply = 0;
    int64_t ext_recapture = 0;
    int64_t red_null = 0;
    int64_t red_futile = 0;  // quiet moves left out by futility and move-count pruning
    int64_t red_zg = 0;      // late moves searched first at a reduced depth
    int64_t ext_delay = 0;   // reduced moves searched again at their full depth
    int64_t ext_good = 0;    // of those, the ones that then raised alpha
    float branch_factor = 0;
};

// Where the main search stands at its root, for a front end to report while
// it runs: the iteration under way (its depth, 0 before the first), when it
// began, and the root move searched now with its number among the count.
struct RootProgress {
    std::atomic<int32_t> depth = 0;
    std::atomic<int64_t> iteration_start = 0;
    std::atomic<int32_t> move_number = 0;
    std::atomic<int32_t> move_count = 0;
    std::atomic<uint32_t> move = 0;  // from, to and kind in its low three bytes
};

inline uint32_t pack_move(const Move& m) {
    return uint32_t{m.from} | uint32_t{m.to} << 8 | uint32_t{m.kind} << 16;
}
inline Move unpack_move(uint32_t packed) {
    Move m;
    m.from = static_cast<uint8_t>(packed);
    m.to = static_cast<uint8_t>(packed >> 8);
    m.kind = static_cast<uint8_t>(packed >> 16);
    return m;
}

// A search starts by copying the game's position into position (its
// records in use into the worker's stack); the routines then make and
// unmake moves on it, so between searches it equals the position searched
// last. The move stack, the history and the killers
// outlive a search (think ages the history); the principal-variation table,
// the statistics and the root window are rewritten by every search.
//
// pv: row p holds the principal variation below the node at ply p in
// columns p .. pv_length[p] - 1.
struct Worker {
    // The limits, clock, stop flags and listener of the search under way;
    // set by whoever starts it.
    SearchContext* context = nullptr;
    TransTable* table = nullptr;  // the context's, copied for the probes' sake
    MoveRecord stack;             // the search's moves, after a copy of the root's records
    Position position{stack};
    EvalWork eval;         // its pawn table is the owner's to give (a helper's is its own)
    MoveStack move_stack;  // per-ply lists with hash moves and killers
    History history;
    // The selective search's quiet-move history (large: kept apart).
    std::unique_ptr<QuietHistory> quiet_history = std::make_unique<QuietHistory>();
    Move pv[PlyTableSize][PlyTableSize];
    int32_t pv_length[PlyTableSize] = {};
    // The static evaluation of the node at each ply of the selective search
    // (NoEval in check) and of the root, for the improving test two plies up.
    int32_t static_eval[PlyTableSize] = {};
    SearchStats search_stats;
    int32_t root_alpha = -Infinity;  // window of the current root pass
    int32_t root_beta = Infinity;
    int32_t root_score = -Infinity;  // root score last established
    int32_t iteration = 0;           // 0-based; the printed depth is iteration + 1
    int32_t completed_depth = 0;     // depth of the last iteration completed inside its window
    int64_t last_elapsed = 0;  // most recent elapsed reading of this search (after a root move)
    // 0 for the worker that decides the move, reports, keeps the time and
    // reads the input; 1, 2, ... for the helpers of a parallel search, which
    // only fill the shared table.
    int32_t thread_index = 0;
    RootProgress progress;  // the main worker's; read by the front end
};

inline bool is_main(const Worker& w) { return w.thread_index == 0; }

// Makes the worker's position a copy of p (the game's position or any other
// root); nothing else of the worker changes.
void start_from(Worker& w, const Position& p);

// Every slot the empty move and every row empty.
void clear_pv(Worker& w);
// Row ply = m followed by the chain of exact table moves after it.
void pv_from_table(Worker& w, const Move& m);

// Copies row p + 1 behind move m into row p.
inline void pv_update(Worker& w, int p, const Move& m) {
    w.pv[p][p] = m;
    const int end = w.pv_length[p + 1] > p ? w.pv_length[p + 1] : p + 1;
    for (int j = p + 1; j < end; ++j) w.pv[p][j] = w.pv[p + 1][j];
    w.pv_length[p] = end;
}

// Credits a cut-off by m of the side to move at the current ply.
inline void credit_cutoff(Worker& w, const Move& m, int d) {
    history_update(w.history, w.move_stack, w.position.side_to_move, w.position.ply, m, d);
}
