#include "eval/king_attack.h"

#include <gtest/gtest.h>

#include "eval/square_control.h"
#include "tests/eval/eval_test_support.h"

namespace {

// The pawn stage and the sets the lines read.
void prepare_lines() {
    run_pawn_stage();
    gather_attack_sets(eval_work);
    gather_line_sets(eval_work);
}

using LineFunction = int (*)(EvalWork&, Colour, Square);

struct LineCase {
    const char* name;
    const char* fen;
    LineFunction line;
    Square from;
    int weight;
};

const LineCase line_cases[] = {
    // d1 towards g8 rounds to straight up the d-file, which never comes within 2 of g8.
    {"queen_d_file_misses", "6k1/8/8/8/8/8/8/3QK3 w - -", queen_line, 0x73, 0},
    {"queen_d_file_reaches_e8", "4k3/8/8/8/8/8/8/3QK3 w - -", queen_line, 0x73, 4},
    {"queen_stopped_by_defended_knight", "4k3/8/3p4/4n3/8/8/8/4QK2 w - -", queen_line, 0x74, 0},
    {"rook_behind_own_pawn", "4k3/8/8/8/4P3/8/8/4RK2 w - -", rook_line, 0x74, 0},
    {"rook_open_file", "4k3/8/8/8/8/8/8/4RK2 w - -", rook_line, 0x74, 4},
    {"rook_through_defended_knight", "4k3/8/3p4/4n3/8/8/8/4RK2 w - -", rook_line, 0x74, 1},
    {"bishop_long_diagonal", "8/6k1/8/8/8/8/1B6/4K3 w - -", bishop_line, 0x61, 2},
    {"bishop_past_own_pawn", "8/6k1/8/8/3P4/8/1B6/4K3 w - -", bishop_line, 0x61, 1},
    {"bishop_own_pawn_blocked", "8/6k1/8/3p4/3P4/8/1B6/4K3 w - -", bishop_line, 0x61, 0},
    {"bishop_defended_enemy_pawn", "8/6k1/8/2p5/3p4/8/1B6/4K3 w - -", bishop_line, 0x61, 0},
    // On the king's file or rank the bishop's diagonal is a fixed choice: on
    // the file it turns towards a king below it, on the rank away from a
    // king beside it near the edge. Black's line is the mirror image.
    {"bishop_on_king_file", "7K/8/8/8/4B3/8/8/4k3 w - -", bishop_line, 0x44, 2},
    {"bishop_on_king_file_above", "4k3/8/8/4B3/8/8/8/K7 w - -", bishop_line, 0x34, 0},
    {"bishop_on_king_rank", "8/3B3k/8/8/8/8/8/K7 w - -", bishop_line, 0x13, 0},
};

class KingAttackLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(KingAttackLines, Weight) {
    const LineCase& c = GetParam();
    set_up(c.fen);
    prepare_lines();
    EXPECT_EQ(c.line(eval_work, White, c.from), c.weight);
    // The same line from Black's side of the mirrored board.
    flip_position(position);
    prepare_lines();
    EXPECT_EQ(c.line(eval_work, Black, c.from ^ 0x70), c.weight);
}

INSTANTIATE_TEST_SUITE_P(Cases, KingAttackLines, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KingAttack, KnightWithinThreeSteps) {
    piece_terms("7k/8/8/4N3/8/8/8/K7 w - -");
    EXPECT_EQ(eval_work.king_attack[White], 2);
    piece_terms("7k/8/8/3N4/8/8/8/K7 w - -");
    EXPECT_EQ(eval_work.king_attack[White], 0);
}

TEST(KingAttack, TropismAndDefenceByDistance) {
    // Knight e5 is 3 steps from h8 (6) and 4 from a1 (2).
    piece_terms("7k/8/8/4N3/8/8/8/K7 w - -");
    EXPECT_EQ(eval_work.tropism[White], 6);
    EXPECT_EQ(eval_work.defence[White], 2);
    // A rook adds half its closeness to its own king; a queen twice its closeness to the enemy's.
    piece_terms("7k/8/8/8/8/8/1R6/K7 w - -");
    EXPECT_EQ(eval_work.defence[White], 6);
    piece_terms("7k/5Q2/8/8/8/8/8/K7 w - -");
    EXPECT_EQ(eval_work.tropism[White], 24);
    // From distance 5 on nothing counts.
    piece_terms("7k/8/8/8/2N5/8/8/7K w - -");
    EXPECT_EQ(eval_work.tropism[White], 0);
}

TEST(KingAttack, PawnsNearTheEnemyKing) {
    piece_terms("7k/8/5P2/8/8/8/8/K7 w - -");
    EXPECT_EQ(eval_work.king_attack[White], 1);
    piece_terms("7k/8/8/5P2/8/8/8/K7 w - -");
    EXPECT_EQ(eval_work.king_attack[White], 0);
}

}  // namespace
