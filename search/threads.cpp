#include "search/threads.h"

#include <algorithm>
#include <thread>

#include "eval/pawn_table.h"
#include "movegen/history.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/node.h"
#include "search/root.h"
#include "search/think.h"
#include "search/worker.h"

struct ThreadPool::Helper {
    Worker worker;
    PawnTable pawns;
    alignas(64) std::atomic<int32_t> usage = 0;  // table entries this helper took, in this search
    std::thread thread;
};

namespace {
// The last iteration a helper starts (the deepest a command can ask of the
// main worker). A helper goes on past the main worker's own limit, so that
// it keeps filling the table until the main worker stops.
constexpr int HelperIterationLimit = 59;

// A helper's set-up of the main worker's root, as begin_search sets up the
// main worker's, without the clock.
void helper_search(SearchContext& ctx, Worker& w, const Position& root) {
    w.context = &ctx;
    w.table = ctx.table;
    start_from(w, root);
    w.position.ply = 1;
    w.root_alpha = -Infinity;
    w.root_beta = Infinity;
    w.root_score = -Infinity;
    w.iteration = 0;
    w.completed_depth = 0;
    w.last_elapsed = 0;
    history_age(w.history);
    clear_pv(w);
    root_setup(w);
    Move answer = EmptyMove;
    int last_done = 0;
    deepen(w, HelperIterationLimit, nullptr, nullptr, answer, last_done);
}
}  // namespace

int max_search_threads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(cores, 64);
}

ThreadPool::ThreadPool()
    : root_record_(std::make_unique<MoveRecord>()),
      root_(std::make_unique<Position>(*root_record_)) {}

ThreadPool::~ThreadPool() { end_helper_threads(); }

// seen: the generation of the last search before the thread was made.
void ThreadPool::helper_main(Helper* h, uint64_t seen) {
    h->worker.eval.pawns = &h->pawns;
    usage_counter = &h->usage;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_helpers_.wait(lock, [&] { return ending_threads_ || generation_ != seen; });
        if (ending_threads_) return;
        seen = generation_;
        SearchContext& ctx = *context_;
        lock.unlock();
        h->usage = 0;
        helper_search(ctx, h->worker, *root_);
        ctx.table->usage += h->usage;
        lock.lock();
        if (--busy_helpers_ == 0) helpers_idle_.notify_all();
    }
}

void ThreadPool::end_helper_threads() {
    stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_threads_ = true;
    }
    wake_helpers_.notify_all();
    for (auto& h : helpers_) h->thread.join();
    helpers_.clear();
    ending_threads_ = false;
}

int ThreadPool::set_threads(int count) {
    count = std::clamp(count, 1, max_search_threads());
    if (count == threads()) return count;
    end_helper_threads();
    for (int i = 1; i < count; ++i) {
        auto h = std::make_unique<Helper>();
        h->worker.thread_index = i;
        helpers_.push_back(std::move(h));
    }
    for (auto& h : helpers_)
        h->thread = std::thread(&ThreadPool::helper_main, this, h.get(), generation_);
    return count;
}

void ThreadPool::start(SearchContext& ctx, const Worker& main, const PawnTable& main_pawns) {
    if (helpers_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        *root_ = main.position;
        context_ = &ctx;
        for (auto& h : helpers_) {
            // The pawn tables take the size the commands gave the main one.
            if (h->pawns.mask != main_pawns.mask) pawn_reallocate(h->pawns, main_pawns.mask);
            h->worker.eval.bishop_knight_mates = main.eval.bishop_knight_mates;
            h->worker.search_stats = SearchStats{};
            h->worker.search_stats.nodes = 0;  // the main worker's count holds the root
        }
        search_over_ = false;
        busy_helpers_ = static_cast<int>(helpers_.size());
        ++generation_;
    }
    wake_helpers_.notify_all();
}

void ThreadPool::stop() {
    if (search_over_) return;
    SearchContext& ctx = *context_;
    const int32_t stopped = ctx.stop_search;
    search_over_ = true;
    ctx.stop_search = 1;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        helpers_idle_.wait(lock, [this] { return busy_helpers_ == 0; });
    }
    ctx.stop_search = stopped;
}

NodeCounts ThreadPool::helper_nodes() const {
    NodeCounts sum;
    for (const auto& h : helpers_) {
        sum.nodes += h->worker.search_stats.nodes;
        sum.qnodes += h->worker.search_stats.qnodes;
    }
    return sum;
}
