#include "eval/pawns.h"

#include <gtest/gtest.h>

#include "eval/pawn_table.h"
#include "tests/eval/eval_test_support.h"

namespace {

struct PawnCase {
    const char* name;
    const char* fen;
    int penalty_white;
    int penalty_black;
    int passed_white;
    int passed_black;
    int files_white;
};

// Penalties hold each side's weaknesses plus the opponent's pawn square values.
const PawnCase pawn_cases[] = {
    // e4 isolated: 30 and nothing else; passed on its fourth rank: 32.
    {"isolated", "4k3/8/8/8/4P3/8/8/4K3 w - -", 30, 25, 32, 0, 0x08},
    // d2 half-isolated and unsupported 8; e3 half-isolated and doubled 14;
    // e4 half-isolated and unsupported 8. Only e4 of the e-file is passed.
    {"doubled", "4k3/8/8/8/4P3/4P3/3P4/4K3 w - -", 30, 30, 40, 0, 0x18},
    // e7 passed and defended by d6: 160 + 40. d6 blocked by d7 is backward;
    // Black's d7 is isolated.
    {"defended_seventh", "k7/3pP3/3P4/8/8/8/8/4K3 w - -", 9, 94, 200, 0, 0x08},
    // e6 has d7 in front on one adjacent file: a candidate worth 16, file unmarked.
    {"candidate", "4k3/3p4/4P3/8/8/8/8/4K3 w - -", 23, 62, 16, 0, 0},
    // c3 backward (c4 watched by d5 only) 12; d4 backward behind d5 8.
    {"backward", "4k3/8/8/3p4/3P4/2P5/8/4K3 w - -", 45, 67, 0, 0, 0},
};

class PawnStructure : public ::testing::TestWithParam<PawnCase> {};

TEST_P(PawnStructure, SumsAndPassedFiles) {
    const PawnCase& c = GetParam();
    set_up(c.fen);
    run_pawn_stage();
    EXPECT_EQ(eval_work.penalty[White], c.penalty_white);
    EXPECT_EQ(eval_work.penalty[Black], c.penalty_black);
    EXPECT_EQ(eval_work.bonus[White], c.passed_white);
    EXPECT_EQ(eval_work.bonus[Black], c.passed_black);
    EXPECT_EQ(eval_work.passed_files[White], c.files_white);
    EXPECT_EQ(eval_work.passed_files[Black], 0);
}

// The colour-mirrored position gives the same sums with the colours exchanged.
TEST_P(PawnStructure, MirroredForBlack) {
    const PawnCase& c = GetParam();
    set_up(c.fen);
    flip_position(position);
    run_pawn_stage();
    EXPECT_EQ(eval_work.penalty[Black], c.penalty_white);
    EXPECT_EQ(eval_work.penalty[White], c.penalty_black);
    EXPECT_EQ(eval_work.bonus[Black], c.passed_white);
    EXPECT_EQ(eval_work.bonus[White], c.passed_black);
    EXPECT_EQ(eval_work.passed_files[Black], c.files_white);
}

INSTANTIATE_TEST_SUITE_P(Cases, PawnStructure, ::testing::ValuesIn(pawn_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PawnTable, ExtremeWeightsSaturateTheCachedSums) {
    // Eight isolated, doubled, unsupported pawns at the widest weights add
    // up far beyond 16 bits: the sum stays at its limit, not wrapped negative.
    set_up("4k3/8/8/8/P1P1P1P1/P1P1P1P1/8/4K3 w - -");
    ZeroedWeights keep({});
    personality.isolated_pawn = personality.doubled_pawn = personality.unsupported_pawn = 10000;
    run_pawn_stage();
    EXPECT_EQ(eval_work.penalty[White], 32767);
}

TEST(PawnTable, PerFileTables) {
    set_up("4k3/p7/1p6/8/8/1P6/1P3P2/4K3 w - -");
    run_pawn_stage();
    const EvalWork& w = eval_work;
    EXPECT_EQ(w.pawn_rear[White][2], 6);   // b2
    EXPECT_EQ(w.pawn_front[White][2], 5);  // b3
    EXPECT_EQ(w.pawn_rear[White][6], 6);   // f2
    EXPECT_EQ(w.pawn_rear[Black][1], 1);   // a7
    EXPECT_EQ(w.pawn_front[Black][2], 2);  // b6
    EXPECT_EQ(w.pawn_rear[White][1], 0);
    EXPECT_EQ(w.pawn_front[White][1], 7);
    EXPECT_EQ(w.pawn_rear[Black][0], 7);
    EXPECT_EQ(w.pawn_front[Black][9], 0);
}

TEST(PawnTable, SideToMoveHasItsOwnSlot) {
    set_up("4k3/pp6/8/8/8/8/5PPP/4K3 w - -");
    run_pawn_stage();
    const uint32_t white_key = pawn_key_of(position);
    EXPECT_EQ(game.pawns.slot(white_key).key, white_key);

    set_up("4k3/pp6/8/8/8/8/5PPP/4K3 b - -");
    run_pawn_stage();
    EXPECT_EQ(pawn_key_of(position), ~white_key);
    EXPECT_NE(&game.pawns.slot(pawn_key_of(position)), &game.pawns.slot(white_key));
}

TEST(PawnTable, HitGivesWhatTheMissStored) {
    set_up("4k3/3pP3/3P4/8/8/8/8/4K3 w - -");
    run_pawn_stage();
    const EvalWork miss = eval_work;
    run_pawn_stage();  // same structure: a hit
    EXPECT_EQ(eval_work.penalty[White], miss.penalty[White]);
    EXPECT_EQ(eval_work.penalty[Black], miss.penalty[Black]);
    EXPECT_EQ(eval_work.bonus[White], miss.bonus[White]);
    EXPECT_EQ(eval_work.passed_files[White], miss.passed_files[White]);

    // A stale slot value proves the second call read the slot.
    game.pawns.slot(pawn_key_of(position)).penalty[White] = 1234;
    run_pawn_stage();
    EXPECT_EQ(eval_work.penalty[White], 1234);
}

struct PasserCase {
    const char* name;
    const char* fen;
    int bonus_white;  // after the dynamic terms and the scaling
};

// e6 is passed (120) in each; Black's king on a8 cannot catch it (race 30).
const PasserCase passer_cases[] = {
    {"race", "k7/8/4P3/8/8/8/8/4K3 w - -", 150},
    {"king_in_time", "3k4/8/4P3/8/8/8/8/4K3 w - -", 120},
    {"enemy_king_attacks_pawn", "8/3k4/4P3/8/8/8/8/4K3 w - -", 120 - 60},
    {"blockaded_by_king", "8/4k3/4P3/8/8/8/8/4K3 w - -", 120 - 60 - 45},
    {"own_king_supports", "k7/8/4P3/4K3/8/8/8/8 w - -", 150 + 60},
    {"own_rook_behind", "k7/8/4P3/8/8/8/8/4R1K1 w - -", 150 + 30},
    // 150 - 15 = 135, less 5 x 135 / 136 for the rook's phase.
    {"enemy_rook_behind", "k7/8/4P3/8/8/8/8/K3r3 w - -", 131},
};

class Passers : public ::testing::TestWithParam<PasserCase> {};

TEST_P(Passers, DynamicTerms) {
    const PasserCase& c = GetParam();
    set_up(c.fen);
    run_pawn_stage();
    evaluate_passers(eval_work);
    EXPECT_EQ(eval_work.bonus[White], c.bonus_white);

    flip_position(position);
    run_pawn_stage();
    evaluate_passers(eval_work);
    EXPECT_EQ(eval_work.bonus[Black], c.bonus_white) << "mirrored";
}

INSTANTIATE_TEST_SUITE_P(Cases, Passers, ::testing::ValuesIn(passer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Passers, RaceNeedsTheKingOutOfReach) {
    // With Black to move the a8 king is one step nearer in effect: 4 > 2 + 1 - 1 still holds.
    set_up("k7/8/4P3/8/8/8/8/4K3 b - -");
    run_pawn_stage();
    evaluate_passers(eval_work);
    EXPECT_EQ(eval_work.bonus[White], 150);
    // A king on c8 is two steps from e8: 2 > 1 with White to move, not with Black.
    set_up("2k5/8/4P3/8/8/8/8/4K3 w - -");
    run_pawn_stage();
    evaluate_passers(eval_work);
    EXPECT_EQ(eval_work.bonus[White], 150);
    set_up("2k5/8/4P3/8/8/8/8/4K3 b - -");
    run_pawn_stage();
    evaluate_passers(eval_work);
    EXPECT_EQ(eval_work.bonus[White], 120);
}

TEST(Passers, ScaledByTheOpponentsPhase) {
    // Black queen and two rooks: phase 22.
    set_up("rq2k2r/8/8/8/8/8/8/4K3 w - -");
    prepare_eval_work(eval_work, position);
    eval_work.bonus[White] = 136;
    evaluate_passers(eval_work);
    EXPECT_EQ(eval_work.bonus[White], 114);
}

}  // namespace
