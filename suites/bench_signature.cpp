#include "suites/bench_signature.h"

#include <cinttypes>
#include <cstdio>

#include "board/fen.h"
#include "board/position.h"
#include "core/personality.h"
#include "engine/game.h"
#include "eval/eval_values.h"
#include "eval/pawn_table.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/think.h"
#include "search/threads.h"

namespace {
// Openings, middlegames and endings of every kind, both sides to move.
constexpr const char* positions_table[] = {
    StartFen,
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq -",
    "rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq -",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R w KQkq -",
    "rnbqk1nr/pp3ppp/4p3/2ppP3/1b1P4/2N5/PPP2PPP/R1BQKBNR w KQkq -",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ -",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -",
    "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - -",
    "8/8/8/4k3/8/8/4P3/4K3 w - -",
    "6k1/5pp1/7p/8/8/1Q5P/5PPK/3q4 w - -",
    "8/p4pk1/1p4p1/3n4/8/1P2B1P1/P4PKP/8 w - -",
    "8/1p4pk/8/8/8/8/PK4P1/8 w - -",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq -",
    "2kr3r/ppp2ppp/2n1b3/2bqp3/8/2NP1N2/PPP1BPPP/R2Q1RK1 w - -",
    "8/8/4k3/8/8/2B1K3/8/1r2R3 w - -",
    "8/P7/8/8/8/8/6kp/K7 w - -",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -",
    "r1bq1rk1/pp1nbppp/2p1p3/3pP3/3P4/2PB1N2/PP3PPP/RNBQ1RK1 w - -",
    "8/3k4/2n2p2/4p1p1/4P1P1/3NKP2/8/8 w - -",
    "8/8/8/3k4/8/3K4/3Q4/7r w - -",
    "6k1/5ppp/8/8/8/8/5PPP/3r1RK1 w - -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "r1bqr1k1/pp1n1pbp/2pp1np1/4p3/2PPP3/2N1BP2/PP1QN1PP/R3KB1R b KQ -",
};
constexpr int PositionTotal =
    static_cast<int>(sizeof(positions_table) / sizeof(positions_table[0]));

// Budget no bench search can use up.
constexpr int64_t Unlimited = int64_t{1} << 50;
}  // namespace

int bench_position_count() { return PositionTotal; }
const char* bench_position(int index) { return positions_table[index]; }

BenchFigures bench_signature(Game& game, int depth, int positions) {
    if (positions < 0 || positions > PositionTotal) positions = PositionTotal;
    const uint32_t saved_mask = game.table.mask;
    const bool saved_quiet = game.report->quiet;
    const bool saved_say = game.report->say;
    const SearchLimits saved_limits = game.search.search_limits;
    game.search.search_limits = SearchLimits{};
    game.report->quiet = true;
    game.report->say = false;
    tt_resize(game.table, BenchTableMask);

    BenchFigures figures;
    const int64_t start = read_clock();
    for (int i = 0; i < positions; ++i) {
        start_position(game.position, game.worker, positions_table[i]);
        think(game.search, game.worker, game.position, Unlimited, 0, depth - 1, nullptr);
        const NodeCounts helpers = game.threads.helper_nodes();
        figures.nodes +=
            static_cast<uint64_t>(game.worker.search_stats.nodes + game.worker.search_stats.qnodes +
                                  helpers.nodes + helpers.qnodes);
    }
    figures.elapsed = read_clock() - start;

    tt_resize(game.table, saved_mask);
    game.report->quiet = saved_quiet;
    game.report->say = saved_say;
    game.search.search_limits = saved_limits;
    return figures;
}

void print_bench(Game& game, int depth) {
    // The figure must not depend on a personality or table file: the
    // evaluation values and the pawn table size are the built-in ones while
    // it runs (the first ones under the classic search). Nor on the thread
    // count: the parallel search's node total varies from run to run.
    const EvalValues saved_values = values_in_force();
    const uint32_t saved_pawn_mask = game.pawns.mask;
    const int saved_threads = game.threads.threads();
    put_in_force(game.search.classic ? classic_values() : built_in_values());
    pawn_resize(game.pawns, personality.pawn_hash_mask);
    game.threads.set_threads(1);

    const BenchFigures f = bench_signature(game, depth);

    put_in_force(saved_values);
    pawn_resize(game.pawns, saved_pawn_mask);
    game.threads.set_threads(saved_threads);
    const int64_t elapsed = f.elapsed > 0 ? f.elapsed : 1;
    const uint64_t nps =
        static_cast<uint64_t>(static_cast<double>(f.nodes) * 1e6 / static_cast<double>(elapsed));
    std::printf("%" PRIu64 " nodes %" PRIu64 " nps\n", f.nodes, nps);
    std::fflush(stdout);
}
