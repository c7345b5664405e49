#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "eval/pawn_table.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "tests/eval/eval_test_support.h"

namespace {

struct EndingCase {
    const char* name;
    const char* fen;
    int value;
};

const EndingCase ending_cases[] = {
    {"bare_kings", "4k3/8/8/8/8/8/8/4K3 w - -", 0},
    {"single_bishop", "4k3/8/8/8/8/8/8/2B1K3 w - -", 0},
    {"single_knight", "4k3/8/8/8/8/8/8/1N2K3 b - -", 0},
    {"bishop_against_knight", "4k3/8/8/3n4/8/8/8/2B1K3 w - -", 0},
    {"two_knights", "4k3/8/8/8/8/8/8/1NN1K3 w - -", 0},
    // Pawnless rooks: king square values (d4 4, a8 0) x 4, phases equal.
    {"rook_against_rook", "k7/8/8/8/3K4/8/8/R6r w - -", 16},
    {"rook_against_rook_other_side", "k7/8/8/8/3K4/8/8/R6r b - -", -16},
};

class TrivialEndings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(TrivialEndings, Value) {
    set_up(GetParam().fen);
    EXPECT_EQ(evaluate(position, eval_work), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrivialEndings, ::testing::ValuesIn(ending_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Evaluate, TwoBishopsAgainstBareKingAreEvaluated) {
    set_up("6k1/8/8/8/8/8/8/2BBK3 w - -");
    EXPECT_GT(evaluate(position, eval_work), 500);
    set_up("6k1/8/8/8/8/8/8/2BBK3 b - -");
    EXPECT_LT(evaluate(position, eval_work), -500);
}

// Bishop and knight mate a bare king only in a corner of the bishop's
// colour: the bare king is worse off there than in the other corners, and
// worse off on the edge than in the middle; the first evaluation's 0 stays
// behind the work area's switch.
TEST(Evaluate, BishopAndKnightAgainstBareKingAreAWin) {
    set_up("8/8/8/3k4/8/8/8/1NB1K3 w - -");  // dark bishop: a1 and h8
    const int middle = evaluate(position, eval_work);
    EXPECT_GT(middle, 500);
    set_up("8/8/8/3k4/8/8/8/1NB1K3 b - -");
    EXPECT_EQ(evaluate(position, eval_work), -middle);
    set_up("k7/8/8/8/8/2K5/8/1NB5 w - -");
    const int wrong_corner = evaluate(position, eval_work);
    set_up("7k/8/8/8/8/2K5/8/1NB5 w - -");
    const int right_corner = evaluate(position, eval_work);
    set_up("3k4/8/8/8/8/2K5/8/1NB5 w - -");
    const int edge = evaluate(position, eval_work);
    EXPECT_GT(right_corner, wrong_corner);
    EXPECT_GT(right_corner, edge);
    // The light bishop turns the corners round.
    set_up("k7/8/8/8/8/2K5/8/1N1B4 w - -");
    EXPECT_GT(evaluate(position, eval_work), wrong_corner);
    EXPECT_GT(wrong_corner, middle - 200);

    eval_work.bishop_knight_mates = false;
    set_up("8/8/8/3k4/8/8/8/1NB1K3 w - -");
    EXPECT_EQ(evaluate(position, eval_work), 0);
    eval_work.bishop_knight_mates = true;
    // Two knights never mate by force, with or without the switch.
    set_up("8/8/8/3k4/8/8/8/1NN1K3 w - -");
    EXPECT_EQ(evaluate(position, eval_work), 0);
}

TEST(Evaluate, QueenAgainstRookRunsTheFullEvaluation) {
    // Phase 12 + 5 = 17: no pawnless shortcut, so the piece walk fills defence.
    set_up("3rk3/8/8/8/8/8/8/3QK3 w - -");
    evaluate(position, eval_work);
    EXPECT_GT(eval_work.defence[White], 0);
    // Rook against rook takes the shortcut before the walk.
    set_up("3rk3/8/8/8/8/8/8/3RK3 w - -");
    evaluate(position, eval_work);
    EXPECT_EQ(eval_work.defence[White], 0);
}

TEST(Evaluate, StartPositionIsLevel) {
    set_up(start_fen);
    EXPECT_EQ(evaluate(position, eval_work), 0);
    set_up("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(evaluate(position, eval_work), 0);
}

// Openings, middlegames and endings; each is also taken with the other side to move.
const char* const varied_positions[] = {
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
    "rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "rnbqk2r/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq -",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq -",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ -",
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
    "r1bqk2r/pppp1Npp/2n2n2/2b1p3/2B1P3/8/PPPP1PPP/RNBQK2R b KQkq -",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -",
    "6k1/5ppp/8/8/8/8/5PPP/6K1 w - -",
    "8/5pk1/6p1/8/3R4/6P1/5PKP/1r6 w - -",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - -",
    "8/2k5/8/1P6/8/8/5K2/8 b - -",
    "4k3/8/8/8/8/8/4P3/4K2R w K -",
    "r7/6k1/8/8/8/8/1R4K1/8 w - -",
    "8/1p3k2/p1p5/P1P5/1P4K1/8/8/8 w - -",
    "2r3k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - -",
    "3q2k1/5ppp/8/8/8/8/5PPP/3R2K1 b - -",
    "8/6P1/5K2/8/8/8/1k6/1r6 w - -",
    "4k3/8/8/8/8/8/8/QQ2K3 w - -",
    "8/8/8/8/8/5k2/4p3/4K3 w - -",
    "r3k3/1p3p2/p2q2p1/bn3P2/1N2PQP1/PB6/3K1R1r/3R4 w q -",
    "6k1/pp3pp1/3p4/2pP2p1/4Pn2/2P2P1P/PP1N2K1/8 b - -",
    "8/3k4/3p4/p1pP1p2/P1P2P2/6K1/8/8 w - -",
};

// The same position with the other side to move (the en-passant field dropped).
std::string other_side_to_move(const char* fen) {
    std::string s(fen);
    const size_t side = s.find(' ') + 1;
    s[side] = s[side] == 'w' ? 'b' : 'w';
    const size_t ep = s.rfind(' ') + 1;
    return s.substr(0, ep) + "-";
}

TEST(Evaluate, ColourMirrorGivesTheSameValue) {
    int checked = 0;
    for (const char* fen : varied_positions) {
        for (const std::string& text : {std::string(fen), other_side_to_move(fen)}) {
            set_up(text.c_str());
            const int value = evaluate(position, eval_work);
            flip_position(position);
            EXPECT_EQ(evaluate(position, eval_work), value) << text;
            ++checked;
        }
    }
    EXPECT_GE(checked, 50);
}

// The figures that once differed between a position and its flip, each of
// them one rule that read Black's squares differently from White's.
struct MirrorCase {
    const char* name;
    const char* fen;
    int value;
};

const MirrorCase mirror_cases[] = {
    // A bishop on the enemy king's file walks away from the king, for either colour.
    {"bishop_on_king_file", "r3k2r/8/8/8/4b3/8/8/R3K2R w KQkq -", -651},
    // A rook on f1 with its king on g8 is not shut in by it.
    {"rook_far_from_king", "6k1/5ppp/8/8/8/K7/P7/5r2 w - -", -745},
    // A king beside its pawn on the side away from the a-file: the outcome is open.
    {"king_beside_pawn", "8/4k3/8/8/4PK2/8/8/8 w - -", 132},
};

class MirrorCases : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorCases, PositionAndFlipAgree) {
    const MirrorCase& c = GetParam();
    set_up(c.fen);
    EXPECT_EQ(evaluate(position, eval_work), c.value);
    flip_position(position);
    EXPECT_EQ(evaluate(position, eval_work), c.value) << "flipped";
}

INSTANTIATE_TEST_SUITE_P(Cases, MirrorCases, ::testing::ValuesIn(mirror_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Positions along seeded random games: from the start, from a middlegame
// with the kings castled, from a pawn ending and from king and pawn against
// king, so that every stage of the evaluation is met many times.
std::vector<std::string> random_game_positions() {
    const char* starts[] = {
        start_fen,
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ -",
        "8/pp3k2/2p3p1/3p4/3P4/2P3P1/PP3K2/8 w - -",
        "8/8/3k4/8/8/3P4/3K4/8 w - -",
    };
    std::mt19937 random(20250107);
    std::vector<std::string> fens;
    char text[128];
    for (int game = 0; game < 80; ++game) {
        set_up(starts[game % 4]);
        for (int turn = 0; turn < 60; ++turn) {
            std::vector<Move> legal;
            for (Move* m = move_stack.list_begin(1); m != move_stack.list_end_of(1); ++m) {
                if (!make_move(position, *m)) continue;
                legal.push_back(*m);
                unmake_move(position);
            }
            if (legal.empty()) break;
            if (!make_move(position, legal[random() % legal.size()])) break;
            position.ply = 1;
            generate_moves(position, move_stack, worker.history);
            write_fen(position, text);
            fens.push_back(text);
        }
    }
    return fens;
}

TEST(Evaluate, RandomGamePositionsEvaluateAsTheirFlip) {
    const std::vector<std::string> fens = random_game_positions();
    ASSERT_GE(fens.size(), 3000u);
    int differing = 0;
    for (const std::string& fen : fens) {
        set_up(fen.c_str());
        const int value = evaluate(position, eval_work);
        flip_position(position);
        const int flipped = evaluate(position, eval_work);
        if (flipped != value && ++differing <= 10)
            ADD_FAILURE() << fen << ": " << value << ", flipped " << flipped;
    }
    EXPECT_EQ(differing, 0) << "of " << fens.size();
}

TEST(Evaluate, PawnTableHitGivesWhatTheMissComputes) {
    for (const char* fen : varied_positions) {
        set_up(fen);  // the set-up empties the pawn table
        prepare_eval_work(eval_work, position);
        const bool pawns =
            eval_work.piece_count[White][Pawn] + eval_work.piece_count[Black][Pawn] > 0;
        const bool pawn_stage = pawns && position.material[White] + position.material[Black] != 100;
        const int miss = evaluate(position, eval_work);
        const EvalWork after_miss = eval_work;
        if (pawn_stage) {
            EXPECT_EQ(game.pawns.slot(pawn_key_of(position)).key, pawn_key_of(position)) << fen;
        }
        EXPECT_EQ(evaluate(position, eval_work), miss) << fen;
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(eval_work.bonus[c], after_miss.bonus[c]) << fen;
            EXPECT_EQ(eval_work.penalty[c], after_miss.penalty[c]) << fen;
        }
    }
}

TEST(Evaluate, PositionsOutsideTheModelDoNotFault) {
    // No kings at all, or only one.
    set_up("8/8/8/8/8/8/8/R7 w - -");
    EXPECT_EQ(evaluate(position, eval_work), 0);
    set_up("4k3/8/8/8/8/8/8/R7 w - -");
    EXPECT_EQ(evaluate(position, eval_work), 0);
    // Pawns on their first and last ranks, and more than eight pawns a side.
    set_up("P3k3/8/8/8/8/8/8/p3K3 w - -");
    const int edge = evaluate(position, eval_work);
    flip_position(position);
    EXPECT_EQ(evaluate(position, eval_work), edge);
    set_up("4k3/pppppppp/p7/8/8/P7/PPPPPPPP/4K3 w - -");
    evaluate(position, eval_work);
}

TEST(Evaluate, StaysBelowTheMateScores) {
    // Nine queens: the phase term alone adds (108 - 12) squared.
    set_up("QQQQQQQQ/Q7/8/8/8/8/8/k1K5 w - -");
    EXPECT_EQ(evaluate(position, eval_work), MateThreshold - 1);
    set_up("QQQQQQQQ/Q7/8/8/8/8/8/k1K5 b - -");
    EXPECT_EQ(evaluate(position, eval_work), -(MateThreshold - 1));

    // A personality of the widest weights either way must not overflow.
    const Personality saved = personality;
    int32_t fields[PersonalityFieldCount];
    for (int i = 0; i < PersonalityFieldCount; ++i) fields[i] = i % 2 ? INT_MAX : INT_MIN;
    std::memcpy(&personality, fields, sizeof fields);
    for (const char* fen : varied_positions) {
        set_up(fen);
        const int value = evaluate(position, eval_work);
        EXPECT_LT(value, MateThreshold) << fen;
        EXPECT_GT(value, -MateThreshold) << fen;
    }
    personality = saved;
}

}  // namespace

// The stand-pat's shortcut: the material balance stands in only when it lies
// the margin outside the window, and never in the endings the evaluation
// judges apart from material.
TEST(Evaluate, WithinTheWindowTakesTheBalanceOnlyFarOutsideIt) {
    // White a rook up (balance +500) in a middlegame.
    set_up("rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQq -");
    const int full = evaluate(position, eval_work);
    struct Window {
        int alpha, beta, expected;
    };
    const Window windows[] = {
        {-100, 300, 500 - LazyMargin},  // balance - margin reaches beta: a lower bound
        {700, 900, 500 + LazyMargin},   // balance + margin stays at alpha: an upper bound
        {250, 350, full},               // near the window: evaluated in full
        {-Infinity, Infinity, full},
    };
    for (const Window& w : windows)
        EXPECT_EQ(evaluate_within(position, eval_work, w.alpha, w.beta), w.expected)
            << w.alpha << " " << w.beta;
    // A lone knight cannot win: scored 0 whatever the window says of its 325.
    set_up("4k3/8/8/8/8/8/8/1N2K3 w - -");
    EXPECT_EQ(evaluate_within(position, eval_work, -100, 0), 0);
    // A lone rook's lead is halved without pawns: the full evaluation decides.
    set_up("4k3/8/8/8/8/8/8/R3K3 w - -");
    EXPECT_EQ(evaluate_within(position, eval_work, -100, 0), evaluate(position, eval_work));
}
