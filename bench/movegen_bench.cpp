// Move-generation benchmark sections: perft, make/unmake, generation.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "bench/bench.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "engine/game.h"
#include "movegen/generate.h"
#include "movegen/legality.h"
#include "movegen/move.h"
#include "search/context.h"
#include "search/perft.h"

namespace {

// The benchmarks run on the game's worker, each position set up as a new game.
Worker& worker = bench_game().worker;
Position& position = worker.position;
MoveStack& move_stack = worker.move_stack;

// The published perft table positions.
constexpr const char* bench_positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
};
constexpr int BenchPositionCount = sizeof(bench_positions) / sizeof(bench_positions[0]);

double seconds(int64_t units) { return static_cast<double>(units) / 1e6; }
double per_second(uint64_t count, int64_t units) {
    return units > 0 ? static_cast<double>(count) * 1e6 / static_cast<double>(units) : 0.0;
}

void perft_line(const char* name, const char* fen, int depth, uint64_t expected) {
    start_position(position, worker, fen);
    const int64_t start = read_clock();
    const uint64_t leaves = perft(worker, depth);
    const int64_t elapsed = read_clock() - start;
    std::printf("perft %-10s depth %d: %" PRIu64 " leaves %s, %.2f s, %.2f M leaves/s\n", name,
                depth, leaves, leaves == expected ? "(ok)" : "(WRONG COUNT)", seconds(elapsed),
                per_second(leaves, elapsed) / 1e6);
    std::fflush(stdout);
}

}  // namespace

void run_perft_bench() {
    perft_line("start", bench_positions[0], 6, 119060324);
    perft_line("kiwipete", bench_positions[1], 5, 193690690);
}

void run_make_move_bench() {
    constexpr int rounds = 20000;
    uint64_t pairs = 0;
    int64_t elapsed = 0;
    for (int i = 0; i < BenchPositionCount; ++i) {
        start_position(position, worker, bench_positions[i]);
        const Move* const first = move_stack.list_begin(position.ply);
        const Move* const last = move_stack.list_end_of(position.ply);
        const int64_t start = read_clock();
        for (int r = 0; r < rounds; ++r) {
            for (const Move* m = first; m < last; ++m) {
                if (make_move(position, *m)) {
                    unmake_move(position);
                    ++pairs;
                }
            }
        }
        elapsed += read_clock() - start;
    }
    std::printf("make/unmake: %" PRIu64 " pairs, %.2f s, %.2f M pairs/s\n", pairs, seconds(elapsed),
                per_second(pairs, elapsed) / 1e6);
    std::fflush(stdout);
}

void run_generate_bench() {
    constexpr int rounds = 200000;
    uint64_t calls = 0, moves = 0, capture_calls = 0, captures = 0;
    int64_t elapsed = 0, capture_elapsed = 0;
    for (int i = 0; i < BenchPositionCount; ++i) {
        start_position(position, worker, bench_positions[i]);
        int64_t start = read_clock();
        for (int r = 0; r < rounds; ++r) {
            generate_moves(position, move_stack, worker.history);
            moves += static_cast<uint64_t>(move_stack.list_size(position.ply));
        }
        elapsed += read_clock() - start;
        calls += rounds;
        start = read_clock();
        for (int r = 0; r < rounds; ++r) {
            generate_captures(position, move_stack, worker.history);
            captures += static_cast<uint64_t>(move_stack.list_size(position.ply));
        }
        capture_elapsed += read_clock() - start;
        capture_calls += rounds;
    }
    std::printf("generate_moves: %.2f M calls/s, %.1f M moves/s\n",
                per_second(calls, elapsed) / 1e6, per_second(moves, elapsed) / 1e6);
    std::printf("generate_captures: %.2f M calls/s, %.1f M moves/s\n",
                per_second(capture_calls, capture_elapsed) / 1e6,
                per_second(captures, capture_elapsed) / 1e6);
    std::fflush(stdout);
}
