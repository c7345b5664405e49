#include "movegen/legality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/queries.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/perft.h"
#include "tests/movegen/move_test_support.h"

namespace {

using move_test::find_move;
using move_test::setup;

TEST(Legality, PerftZeroCountsOneNode) {
    setup(start_fen);
    worker.search_stats.nodes = 10;
    EXPECT_EQ(perft(worker, 0), 1u);
    EXPECT_EQ(worker.search_stats.nodes, 11);
    EXPECT_EQ(perft(worker, -3), 1u);  // a negative depth counts as 0
    EXPECT_EQ(perft(worker, 2), 400u);
    EXPECT_EQ(worker.search_stats.nodes, 412);
}

TEST(Legality, NoLegalMove) {
    setup("7k/5Q2/6K1/8/8/8/8/8 b - -");  // stalemate
    EXPECT_FALSE(in_check(position));
    EXPECT_EQ(perft(worker, 1), 0u);
    setup("7k/6Q1/6K1/8/8/8/8/8 b - -");  // mate
    EXPECT_EQ(filter_legal(position, move_stack), 0);
    EXPECT_EQ(move_stack.list_size(position.ply), 0);
    EXPECT_EQ(perft(worker, 1), 0u);
}

TEST(Legality, PreTestThrowsOutUnrelatedSquares) {
    setup("4r2k/8/8/8/8/8/3P4/1N2K3 w - -");  // the rook on e8 checks
    ASSERT_TRUE(in_check(position));
    EXPECT_FALSE(may_resolve_check(position, find_move("b1a3")));  // no line, no knight jump
    EXPECT_TRUE(
        may_resolve_check(position, find_move("b1c3")));  // shares a diagonal (make_move decides)
    EXPECT_TRUE(may_resolve_check(position, find_move("e1f1")));  // king moves always pass
    EXPECT_FALSE(
        may_resolve_check(position, find_move("d2d3")));  // a knight jump away, not a capture
    EXPECT_EQ(filter_legal(position, move_stack), 3);     // Kd1, Kf1, Kf2
}

TEST(Legality, UnderPromotingCaptureOfACheckingKnightCounts) {
    // The knight on f8 checks the king on e6; g7xf8 resolves it whatever the piece.
    setup("5n2/6P1/4K3/8/8/8/8/k7 w - -");
    ASSERT_TRUE(in_check(position));
    for (const char* text : {"g7f8q", "g7f8r", "g7f8b", "g7f8n"}) {
        const Move m = find_move(text);
        ASSERT_NE(m.kind, NoMove) << text;
        EXPECT_TRUE(may_resolve_check(position, m)) << text;
    }
    // g8 shares a diagonal with e6: tried, and refused by make_move.
    EXPECT_TRUE(may_resolve_check(position, find_move("g7g8q")));
    const int legal = filter_legal(position, move_stack);
    std::vector<std::string> kept = move_test::texts(move_test::current_list());
    EXPECT_EQ(static_cast<int>(kept.size()), legal);
    for (const char* text : {"g7f8q", "g7f8r", "g7f8b", "g7f8n"})
        EXPECT_NE(std::find(kept.begin(), kept.end(), text), kept.end()) << text;
    EXPECT_EQ(std::find(kept.begin(), kept.end(), "g7g8q"), kept.end());
    setup("5n2/6P1/4K3/8/8/8/8/k7 w - -");
    EXPECT_EQ(perft(worker, 1), static_cast<uint64_t>(legal));
}

}  // namespace

namespace {

// Every verdict legality_out_of_check gives agrees with make_move, over the
// whole tree to `depth` below the position.
int compare_verdicts(int depth) {
    if (depth == 0) return 0;
    int disagreements = 0;
    const bool check = in_check(position);
    generate_moves(position, move_stack, worker.history);
    const std::vector<Move> moves = move_test::current_list();
    for (const Move& m : moves) {
        const int verdict = check ? -1 : legality_out_of_check(position, m);
        const int made = make_move(position, m);
        if (verdict >= 0 && verdict != made) {
            ADD_FAILURE() << move_test::text_of(m) << " verdict " << verdict;
            ++disagreements;
        }
        if (made) {
            disagreements += compare_verdicts(depth - 1);
            unmake_move(position);
        }
    }
    return disagreements;
}

TEST(Legality, OutOfCheckVerdictsAgreeWithMakeMove) {
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        // Pins on a rank, a file and both diagonals, a pinned pawn that may
        // take its pinner and a pinned queen that may slide along the pin.
        "4k3/8/1b6/8/3q4/8/r1PPK2R/4R3 w - -",
        "3r4/8/8/3B4/8/5b2/4P3/q2K4 w - -",
    };
    for (const char* fen : fens) {
        move_test::setup(fen);
        EXPECT_EQ(compare_verdicts(3), 0) << fen;
    }
}

TEST(Legality, OutOfCheckCases) {
    struct Case {
        const char* fen;
        const char* move;
        int verdict;
    };
    const Case cases[] = {
        {"4k3/8/8/8/4r3/8/4N3/4K3 w - -", "e2c3", 0},    // pinned on the file
        {"4k3/8/8/8/4r3/8/4R3/4K3 w - -", "e2e4", 1},    // takes its pinner
        {"4k3/8/8/8/4r3/4N3/4N3/4K3 w - -", "e3c4", 1},  // shielded by the other knight
        {"4k3/8/8/b7/8/8/3P4/4K3 w - -", "d2d3", 0},     // pinned on the diagonal
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", -1},   // en passant is made to be known
        {"4k3/8/8/8/8/8/5r2/4K3 w - -", "e1d1", 1},      // a king step to a free square
        {"4k3/8/8/7b/8/8/4N3/4K3 w - -", "e2c3", 1},     // attacked off the king's line
        {"4k3/8/8/7b/4r3/8/4N3/4K3 w - -", "e2c3", 0},   // and pinned on it too
    };
    for (const Case& c : cases) {
        move_test::setup(c.fen);
        ASSERT_FALSE(in_check(position)) << c.fen;
        const Move m = find_move(c.move);
        ASSERT_NE(m.kind, NoMove) << c.fen << " " << c.move;
        EXPECT_EQ(legality_out_of_check(position, m), c.verdict) << c.fen << " " << c.move;
    }
    // The generator never offers a king step onto an attacked square; asked
    // anyway, the answer is no.
    move_test::setup("4k3/8/8/8/8/8/5r2/4K3 w - -");
    EXPECT_EQ(legality_out_of_check(position,
                                    build_move(move_test::sq("e1"), move_test::sq("f1"), Quiet)),
              0);
}

}  // namespace

namespace {

// Random games: in every position, each move the verdicts decide is
// decided as make_move decides it, in check and out of it. The counts make
// sure the games met what the verdicts must get right.
TEST(MoveVerdicts, AgreeWithMakeMoveOverRandomGames) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    };
    std::mt19937 random(20261225);
    // By in check or not: moves decided and accepted, decided and refused.
    int accepted[2] = {0, 0}, refused[2] = {0, 0};
    int en_passant = 0, castling = 0, promotions = 0, double_checks = 0;
    for (int game = 0; game < 150; ++game) {
        move_test::setup(starts[game % 5]);
        for (int turn = 0; turn < 150 && position.undo_count < 200; ++turn) {
            position.ply = 1;
            generate_moves(position, move_stack, worker.history);
            const std::vector<Move> list = move_test::current_list();
            std::vector<Move> legal;
            const bool check = in_check(position);
            const MoveVerdicts verdicts(position, check);
            if (check && std::popcount(find_check_replies(position).checkers) > 1) ++double_checks;
            for (const Move& m : list) {
                const int verdict = verdicts.of(position, m);
                const bool made = make_move(position, m);
                if (made) {
                    legal.push_back(m);
                    unmake_move(position);
                }
                en_passant += m.kind == EnPassant && made;
                if (verdict < 0) continue;
                ASSERT_EQ(verdict == 1, made)
                    << move_test::text_of(m) << " game " << game << (check ? " in check" : "");
                (made ? accepted : refused)[check]++;
                castling += m.kind == CastleKingSide || m.kind == CastleQueenSide;
                promotions += promotion_piece(m.kind) != Empty;
            }
            if (legal.empty()) break;
            ASSERT_TRUE(make_move(position, legal[random() % legal.size()]));
        }
    }
    // Out of check only pinned pieces are refused: the generator never
    // offers a king step onto an attacked square.
    EXPECT_GT(accepted[0], 100000);
    EXPECT_GT(refused[0], 2000);
    EXPECT_GT(accepted[1], 2000);
    EXPECT_GT(refused[1], 10000);
    EXPECT_GT(en_passant, 20);  // made to be decided
    EXPECT_GT(castling, 300);
    EXPECT_GT(promotions, 2000);
    EXPECT_GT(double_checks, 3);
}

// Double check, a slider's line behind the king, a pinned blocker.
TEST(LegalityInCheck, FixedReplies) {
    struct Case {
        const char* fen;
        const char* move;
        int legal;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/r3K3 w - -", "e1f1", 0},      // behind the king on the rank
        {"4k3/8/8/8/8/8/8/r3K3 w - -", "e1e2", 1},      // off the line
        {"4k3/8/8/8/8/8/4R3/r3K3 w - -", "e2a2", 0},    // the rook does not block
        {"4k3/8/8/8/8/8/2R5/r3K3 w - -", "c2c1", 1},    // blocks between
        {"4k3/8/8/8/8/8/R7/r3K3 w - -", "a2a1", 1},     // captures the checker
        {"4k3/8/8/8/1b6/8/3N4/r3K3 w - -", "d2b1", 0},  // pinned by the bishop
        {"4k3/8/8/8/8/5n2/2R5/r3K3 w - -", "c2c1", 0},  // double check
    };
    for (const Case& c : cases) {
        move_test::setup(c.fen);
        const Move m = move_test::find_move(c.move);
        ASSERT_NE(m.kind, NoMove) << c.fen << " " << c.move;
        EXPECT_EQ(legality_in_check(position, find_check_replies(position), m), c.legal)
            << c.fen << " " << c.move;
    }
}

// En passant is left to make_move, unless it cannot end the check at all.
TEST(MoveVerdicts, EnPassantInCheck) {
    struct Case {
        const char* fen;
        const char* move;
        int verdict;
    };
    const Case cases[] = {
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3", "e4d3", -1},  // takes the checking pawn
        {"k7/8/8/8/3Pp3/8/8/R3K3 b - d3", "e4d3", 0},   // off the rook's line
        {"k7/8/8/8/3Pp3/8/8/R3K3 b - d3", "a8b8", 1},
    };
    for (const Case& c : cases) {
        move_test::setup(c.fen);
        ASSERT_TRUE(in_check(position)) << c.fen;
        const Move m = find_move(c.move);
        ASSERT_NE(m.kind, NoMove) << c.fen << " " << c.move;
        EXPECT_EQ(MoveVerdicts(position, true).of(position, m), c.verdict)
            << c.fen << " " << c.move;
    }
}

}  // namespace
