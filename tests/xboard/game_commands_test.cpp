#include "xboard/game_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>

#include "search/context.h"
#include "tests/movegen/move_test_support.h"

namespace {

// The commands play the game's position.
void setup(const char* fen) {
    ensure_tables();
    start_position(game.position, game.worker, fen);
}

std::string user_move(const char* line, bool& played) {
    testing::internal::CaptureStdout();
    played = try_user_move(test_engine(), line);
    return testing::internal::GetCapturedStdout();
}

TEST(GameCommands, TypedMoves) {
    setup(start_fen);
    bool played = false;
    EXPECT_EQ(user_move("e2e4\n", played), "");
    EXPECT_TRUE(played);
    EXPECT_EQ(game.position.side_to_move, Black);
    EXPECT_EQ(game.position.ply, 1);
    EXPECT_EQ(game.position.undo_count, 2);
    EXPECT_EQ(game.worker.move_stack.list_size(1), 20);  // black's moves are ready

    const move_test::Snapshot before(game.position);
    EXPECT_EQ(user_move("e2e5\n", played), "illegal move: e2e5\n");
    EXPECT_FALSE(played);
    EXPECT_EQ(user_move("e7e8", played), "illegal move: e7e8\n");
    EXPECT_EQ(move_test::differences(before), "");

    // A move that names a generated move but leaves the king attacked.
    setup("4k3/4r3/8/8/8/8/4N3/4K3 w - -");
    const move_test::Snapshot pinned(game.position);
    EXPECT_EQ(user_move("e2c3\n", played), "illegal move: e2c3\n");
    EXPECT_FALSE(played);
    EXPECT_EQ(move_test::differences(pinned), "");

    // A full game record starts again at the last pawn move and the move
    // is played.
    setup(start_fen);
    game.position.undo_count = GameRecordLimit - 1;
    EXPECT_EQ(user_move("e2e4\n", played), "");
    EXPECT_TRUE(played);
    EXPECT_EQ(game.position.undo_count, GameRecordLimit);
    EXPECT_EQ(user_move("e7e5\n", played), "");
    EXPECT_TRUE(played);
    EXPECT_EQ(game.position.undo_count, 2);
    char fen[FenTextSize];
    write_fen(game.position, fen);
    EXPECT_STREQ(fen, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
}

TEST(GameCommands, AFullRecordKeepsTheMovesSinceTheLastPawnMove) {
    // Knights out and back fill the record, with a pawn move a few moves
    // before its end: the moves since that pawn move stay, so that
    // repetitions still count, and the game goes on.
    setup(start_fen);
    bool played = false;
    const char* const white_first[] = {"g1f3\n", "g8f6\n", "f3g1\n", "f6g8\n"};
    for (int i = 0; game.position.undo_count < GameRecordLimit - 4 || i % 4 != 0; ++i)
        ASSERT_EQ(user_move(white_first[i % 4], played), "");
    ASSERT_EQ(user_move("a2a3\n", played), "");
    const HashKey after_pawn_move = game.position.hash_key;
    const char* const black_first[] = {"g8f6\n", "g1f3\n", "f6g8\n", "f3g1\n"};
    int since = 0;
    while (game.position.undo_count < GameRecordLimit)
        ASSERT_EQ(user_move(black_first[since++ % 4], played), "");
    ASSERT_EQ(user_move(black_first[since++ % 4], played), "");
    EXPECT_EQ(game.position.undo_count, since + 1);
    for (int i = 0; i < since; ++i) command_undo(test_engine());
    EXPECT_EQ(game.position.hash_key, after_pawn_move);
    EXPECT_EQ(game.position.undo_count, 1);
}

TEST(GameCommands, UndoAndRemove) {
    setup(start_fen);
    const HashKey start_key = game.position.hash_key;
    command_undo(test_engine());  // nothing to take back
    command_remove(test_engine());
    EXPECT_EQ(game.position.undo_count, 1);
    bool played;
    user_move("e2e4\n", played);
    command_remove(test_engine());  // needs two moves
    EXPECT_EQ(game.position.undo_count, 2);
    command_undo(test_engine());
    EXPECT_EQ(game.position.undo_count, 1);
    EXPECT_EQ(game.position.hash_key, start_key);
    EXPECT_EQ(game.position.ply, 1);
    EXPECT_EQ(game.worker.move_stack.list_size(1), 20);
    user_move("e2e4\n", played);
    user_move("e7e5\n", played);
    command_remove(test_engine());
    EXPECT_EQ(game.position.undo_count, 1);
    EXPECT_EQ(game.position.side_to_move, White);
    EXPECT_EQ(game.position.hash_key, start_key);
    EXPECT_TRUE(position_is_consistent(game.position));
}

TEST(GameCommands, PerftLine) {
    setup(start_fen);
    game.worker.search_stats.nodes = 5;
    testing::internal::CaptureStdout();
    command_perft(test_engine(), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    uint64_t count = 0, rate = 0;
    int64_t elapsed = -1;
    ASSERT_EQ(std::sscanf(out.c_str(), "%" SCNu64 " %" SCNd64 " %" SCNu64, &count, &elapsed, &rate),
              3)
        << out;
    EXPECT_EQ(count, 400u);
    EXPECT_GE(elapsed, 0);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(game.worker.search_stats.nodes, 400);
    testing::internal::CaptureStdout();
    command_perft(test_engine(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 2), "1 ");
}

TEST(GameCommands, History) {
    setup(start_fen);
    testing::internal::CaptureStdout();
    command_phist(test_engine());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const HashKey start_key = game.position.hash_key;
    bool played;
    user_move("e2e4\n", played);
    user_move("e7e5\n", played);
    testing::internal::CaptureStdout();
    command_phist(test_engine());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string first = "1\t" + std::to_string(start_key) + "\t0\t15\t0\n";
    EXPECT_EQ(out.substr(0, first.size()), first);
    EXPECT_EQ(out.substr(first.size(), 2), "2\t");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

TEST(GameCommands, ListInCheckPrintsLegalMovesBestFirst) {
    setup("5n2/6P1/4K3/8/8/8/8/k7 w - -");
    testing::internal::CaptureStdout();
    command_list(test_engine());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    // Each entry: a space, the move, a space, the score, a tab.
    std::istringstream in(out);
    std::string text;
    int score, previous = 1 << 30, entries = 0;
    while (in >> text >> score) {
        EXPECT_LE(score, previous) << text;
        previous = score;
        ++entries;
    }
    EXPECT_EQ(entries, game.worker.move_stack.list_size(game.position.ply));
    EXPECT_EQ(out.substr(0, 9), " gxf8=Q 1");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\t'), entries);
}

}  // namespace
