// Search benchmark: the bench signature's fixed-depth searches, with the
// signature (total nodes), the time and the node rate.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "bench/bench.h"
#include "search/bench_signature.h"

void run_search_bench() {
    const BenchFigures f = bench_signature(BenchDepth);
    const double seconds = static_cast<double>(f.elapsed) / 1e6;
    const double rate = f.elapsed > 0 ? static_cast<double>(f.nodes) * 1e6 / static_cast<double>(f.elapsed) : 0.0;
    std::printf("search %d positions depth %d: signature %" PRIu64 " nodes, %.2f s, %.0f nodes/s\n",
                bench_position_count(), BenchDepth, f.nodes, seconds, rate);
}
