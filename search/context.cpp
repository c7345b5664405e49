#include "search/context.h"

#include <chrono>

#include "search/threads.h"

namespace {
// Taken while the program starts, before any command is read.
const std::chrono::steady_clock::time_point StartUp = std::chrono::steady_clock::now();
}  // namespace

int64_t read_clock() {
    // Wall time, as a GUI's clock runs: CPU time falls behind it whenever
    // another process shares the core, and the engine would overrun.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 StartUp)
        .count();
}

int64_t poll_mask_for(int64_t node_limit) {
    constexpr int64_t Usual = 0x1FFF;
    if (node_limit <= 0) return Usual;
    // About sixteen tests before the limit, at least one every 16 nodes.
    int64_t interval = 16;
    while (interval * 2 <= node_limit / 16 && interval * 2 <= Usual + 1) interval *= 2;
    return interval - 1;
}

int64_t SearchContext::helper_node_total() const {
    if (threads == nullptr) return 0;
    const NodeCounts c = threads->helper_nodes();
    return c.nodes + c.qnodes;
}

bool SearchContext::time_is_up(int64_t searched) {
    if (stop_requested.load(std::memory_order_relaxed)) {
        search_extra_budget = 0;
        stop_search = 1;
        return true;
    }
    // A node limit counts every thread's nodes and is the caller's final
    // word: no extra time after it.
    if (search_limits.nodes > 0 && searched + helper_node_total() >= search_limits.nodes) {
        search_extra_budget = 0;
        stop_search = 1;
        return true;
    }
    if (now() >= time_limit) {
        stop_search = 1;
        return true;
    }
    return false;
}
