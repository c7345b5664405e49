// Parallel search benchmark: the bench positions searched to a fixed depth
// with 1, 2, 4 and 8 threads; for each, the nodes of every thread per second
// and the time the main thread takes to reach the depth, with both set
// against one thread.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "bench/bench.h"
#include "engine/game.h"
#include "search/threads.h"
#include "suites/bench_signature.h"

void run_threads_bench() {
    // ZAR_BENCH_DEPTH picks another depth.
    const char* env = std::getenv("ZAR_BENCH_DEPTH");
    const int depth = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : BenchDepth + 1;
    Game& game = bench_game();
    double base_rate = 0;
    double base_seconds = 0;
    for (const int threads : {1, 2, 4, 8}) {
        game.threads.set_threads(threads);
        const BenchFigures f = bench_signature(game, depth);
        const double seconds = static_cast<double>(f.elapsed) / 1e6;
        const double rate = seconds > 0 ? static_cast<double>(f.nodes) / seconds : 0.0;
        if (threads == 1) {
            base_rate = rate;
            base_seconds = seconds;
        }
        std::printf("threads %d, %d positions depth %d: %" PRIu64
                    " nodes, %.2f s (%.2fx faster), %.0f nodes/s (%.2fx)\n",
                    threads, bench_position_count(), depth, f.nodes, seconds,
                    seconds > 0 ? base_seconds / seconds : 0.0, rate,
                    base_rate > 0 ? rate / base_rate : 0.0);
        std::fflush(stdout);
    }
    game.threads.set_threads(1);
}
