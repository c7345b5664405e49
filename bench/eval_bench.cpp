#include <chrono>
#include <cstdint>
#include <cstdio>

#include "bench/bench.h"
#include "board/position.h"
#include "board/tables.h"
#include "engine/game.h"
#include "eval/evaluate.h"
#include "eval/pawn_table.h"
#include "eval/pawns.h"

namespace {

const char* const middlegames[] = {
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ -",
    "r2q1rk1/pp1bbppp/2n1pn2/3p4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ -",
    "2rq1rk1/pb2bppp/1pn1pn2/3p4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - -",
    "r4rk1/1bq1bppp/p2ppn2/1p6/3BP3/2NB1Q2/PPP2PPP/R4RK1 w - -",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/2P2N1P/PPBN1PP1/R1BQR1K1 b - -",
    "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2N1BN2/PPP1BPPP/R3K2R w KQ -",
    "r3k2r/pp1n1ppp/2p1pn2/q7/1bPP4/2N1PN2/PPQ2PPP/R3KB1R w KQkq -",
    "3r1rk1/p1q2ppp/1pn1p3/2p5/2P1P3/2PB1Q2/P4PPP/R4RK1 b - -",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/4P3/1BP2N1P/PP1N1PP1/R1BQR1K1 w - -",
    "rn3rk1/pbppq1pp/1p2pb2/4N2Q/3PN3/3B4/PPP2PPP/R3K2R w KQ -",
};
constexpr int PositionCount = sizeof middlegames / sizeof middlegames[0];
constexpr int CallsPerPosition = 50000;

struct Figures {
    double calls_per_second;
    int64_t checksum;  // sum of the values, the same on every run
};

// Evaluates every position CallsPerPosition times. Cold runs spoil the
// position's pawn slot before each call, so each call computes the structure.
Figures measure(bool cold) {
    int64_t checksum = 0;
    double seconds = 0;
    Game& game = bench_game();
    for (const char* fen : middlegames) {
        Position& position = game.worker.position;
        start_position(position, game.worker, fen);
        checksum += evaluate(position, game.worker.eval);  // fills the pawn slot for the warm run
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < CallsPerPosition; ++i) {
            if (cold) game.pawns.slot(pawn_key_of(position)).key = ~pawn_key_of(position);
            checksum += evaluate(position, game.worker.eval);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double calls = static_cast<double>(PositionCount) * CallsPerPosition;
    return {seconds > 0 ? calls / seconds : 0, checksum};
}

}  // namespace

void run_eval_bench() {
    if (key_source_next == 0) init_tables();
    const Figures warm = measure(false);
    const Figures cold = measure(true);
    std::printf("evaluate, pawn table warm: %.0f calls/s (checksum %lld)\n", warm.calls_per_second,
                static_cast<long long>(warm.checksum));
    std::printf("evaluate, pawn table cold: %.0f calls/s (checksum %lld)\n", cold.calls_per_second,
                static_cast<long long>(cold.checksum));
}
