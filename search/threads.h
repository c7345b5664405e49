// The helper threads of a parallel search. Every helper searches the root
// of the main worker's search with the same iterative deepening and its own
// worker and pawn table, sharing only the transposition table, so that the
// main worker finds more of its tree already searched. The helpers leave out
// some iterations, each its own set, so that they do not all search the same
// tree. The main worker alone decides the move, reports and keeps the time;
// the helpers stop when it does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "board/position.h"

struct Worker;
struct SearchContext;
struct PawnTable;

// Nodes and quiescence nodes of the helpers since their search started.
struct NodeCounts {
    int64_t nodes = 0;
    int64_t qnodes = 0;
};

// The largest thread count: the cores this machine reports, and at least 64.
int max_search_threads();

class ThreadPool {
   public:
    ThreadPool();
    ~ThreadPool();  // stops any search and joins every helper
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Sets the number of searching threads, the main one included, clamped
    // to 1 .. max_search_threads(): starts or ends helper threads. Between
    // searches only. Returns the count now in force.
    int set_threads(int count);
    int threads() const { return static_cast<int>(helpers_.size()) + 1; }

    // Once the main worker's root is set up (its position is the root): the
    // helpers start searching it under ctx, whatever the main worker's depth
    // limit, until stop. main_pawns gives the size of the helpers' pawn
    // tables. Nothing happens with one thread.
    void start(SearchContext& ctx, const Worker& main, const PawnTable& main_pawns);
    // Ends the helpers' search and waits until every helper has stopped;
    // the context's stop_search is left as it was.
    void stop();
    NodeCounts helper_nodes() const;
    // True once the helpers are to end their search.
    bool search_over() const { return search_over_.load(std::memory_order_relaxed); }

   private:
    struct Helper;
    void helper_main(Helper* h, uint64_t seen);
    void end_helper_threads();

    // Everything below is guarded by the mutex but the flag search_over_ and
    // the helpers' node counts, which the searches read as they run.
    std::mutex mutex_;
    std::condition_variable wake_helpers_;  // a new search, or the threads are to end
    std::condition_variable helpers_idle_;  // the last busy helper has stopped
    std::vector<std::unique_ptr<Helper>> helpers_;
    uint64_t generation_ = 0;  // raised by every start
    int busy_helpers_ = 0;
    bool ending_threads_ = false;
    std::atomic<bool> search_over_ = true;
    SearchContext* context_ = nullptr;  // of the search the helpers run
    // The root every helper copies, with the records before it.
    std::unique_ptr<MoveRecord> root_record_;
    std::unique_ptr<Position> root_;
};
