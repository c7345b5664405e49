#include "search/control.h"

#include <chrono>
#include <cstdio>

#include "search/threads.h"

std::atomic<int32_t> stop_search = 0;
std::atomic<bool> stop_requested = false;
std::atomic<int64_t> time_limit = 0;
std::atomic<int64_t> search_start = 0;
std::atomic<bool> search_clock_set = false;
std::atomic<int64_t> search_budget = 0;
std::atomic<int64_t> search_extra_budget = 0;
std::atomic<bool> quiet_search = false;
SayMode say_mode = SayQuiet;
bool xboard_mate_scores = false;
bool uci_report = false;
SearchLimits search_limits;
int64_t poll_mask = 0x1FFF;
int64_t (*clock_source)() = nullptr;

namespace {
// Taken while the program starts, before any command is read.
const std::chrono::steady_clock::time_point StartUp = std::chrono::steady_clock::now();
}  // namespace

int64_t read_clock() {
    if (clock_source != nullptr) return clock_source();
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

bool time_is_up(int64_t searched) {
    if (stop_requested.load(std::memory_order_relaxed)) {
        search_extra_budget = 0;
        stop_search = 1;
        return true;
    }
    // A node limit counts every thread's nodes and is the caller's final
    // word: no extra time after it.
    if (search_limits.nodes > 0) {
        const NodeCounts helpers = helper_nodes();
        searched += helpers.nodes + helpers.qnodes;
    }
    if (search_limits.nodes > 0 && searched >= search_limits.nodes) {
        search_extra_budget = 0;
        stop_search = 1;
        return true;
    }
    if (read_clock() >= time_limit) {
        stop_search = 1;
        return true;
    }
    return false;
}
