// Search benchmark: the bench signature's fixed-depth searches, with the
// signature (total nodes), the time and the node rate.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/bench.h"
#include "suites/bench_signature.h"

void run_search_bench() {
    // ZAR_BENCH_DEPTH picks another depth, for quicker instruction counts.
    const char* env = std::getenv("ZAR_BENCH_DEPTH");
    const int depth = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : BenchDepth;
    const BenchFigures f = bench_signature(bench_game(), depth);
    const double seconds = static_cast<double>(f.elapsed) / 1e6;
    const double rate =
        f.elapsed > 0 ? static_cast<double>(f.nodes) * 1e6 / static_cast<double>(f.elapsed) : 0.0;
    std::printf("search %d positions depth %d: signature %" PRIu64 " nodes, %.2f s, %.0f nodes/s\n",
                bench_position_count(), depth, f.nodes, seconds, rate);
}
