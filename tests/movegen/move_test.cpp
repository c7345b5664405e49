#include "movegen/move.h"

#include <gtest/gtest.h>

#include "board/tables.h"
#include "tests/movegen/move_test_support.h"

namespace {

using move_test::setup;
using move_test::sq;

// The score add_move gives a knight move g1-f3 in the start position.
int32_t scored(int from, int to, int kind, int bonus) {
    start_list();
    add_move(from, to, kind, bonus);
    return list_begin(position.ply)->score;
}

TEST(MoveList, OrderingScores) {
    setup(start_fen);
    const int g1 = sq("g1"), f3 = sq("f3");
    const int gain = piece_square[Knight][White][f3] - piece_square[Knight][White][g1];
    EXPECT_EQ(scored(g1, f3, Quiet, 7), 7 + gain);

    move_stack.killer2[position.ply] = make_move_value(g1, f3, Quiet);
    EXPECT_EQ(scored(g1, f3, Quiet, 7), 148);
    EXPECT_EQ(scored(g1, f3, Capture, 7), 7 + gain);  // kind counts
    move_stack.killer1[position.ply] = make_move_value(g1, f3, Quiet, 555);
    EXPECT_EQ(scored(g1, f3, Quiet, 7), 158);
    move_stack.hash_move[position.ply] = make_move_value(g1, f3, Quiet);
    EXPECT_EQ(scored(g1, f3, Quiet, 7), 1000000);  // hash move beats the killers
    move_test::clear_ordering_tables();

    history[White][g1][f3] = 1003;
    EXPECT_EQ(scored(g1, f3, Quiet, 7), 1003 + 7 + gain);
    history_shift[White] = 3;
    EXPECT_EQ(scored(g1, f3, Quiet, 7), 125 + 7 + gain);
    history_shift[White] = 35;  // read modulo 32
    EXPECT_EQ(scored(g1, f3, Quiet, 7), 125 + 7 + gain);
    EXPECT_EQ(scored(g1, f3, Quiet, 7), ordering_score(g1, f3, Quiet, 7, Knight));
    move_test::clear_ordering_tables();
}

TEST(MoveList, SortIsStableAndDescending) {
    setup(start_fen);
    start_list();
    const int scores[] = {5, 9, 5, 1, 9, 5};
    for (int i = 0; i < 6; ++i) {
        Move m = make_move_value(i, i + 16, Quiet, scores[i]);
        *move_stack.list_end[position.ply]++ = m;
    }
    sort_moves();
    const int expected_from[] = {1, 4, 0, 2, 5, 3};
    const Move* m = list_begin(position.ply);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m[i].from, expected_from[i]) << i;

    // Empty and one-element lists stay as they are.
    start_list();
    sort_moves();
    EXPECT_EQ(list_size(position.ply), 0);
    add_move(sq("g1"), sq("f3"), Quiet, 0);
    const Move only = *list_begin(position.ply);
    sort_moves();
    EXPECT_TRUE(same_move(*list_begin(position.ply), only));
}

TEST(MoveList, ListsOfDeeperPliesFollowTheirParent) {
    setup(start_fen);
    EXPECT_EQ(list_begin(1), move_stack.moves);
    EXPECT_EQ(list_size(1), 20);
    ++position.ply;
    generate_moves();
    EXPECT_EQ(list_begin(2), list_end_of(1));
    EXPECT_EQ(list_size(2), 20);
    --position.ply;
    // Room for a full list at every ply.
    EXPECT_GE(MoveArraySize, (PlyTableSize - 1) * MaxMovesPerPly);
}

}  // namespace
