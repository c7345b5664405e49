// The referee keeps a game of its own: games side by side do not disturb
// each other, and a game outlasts the position's record of moves.
#include "tools/match/referee.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "board/position.h"

namespace match {
namespace {

const char* const KnightDance[] = {"g1f3", "g8f6", "f3g1", "f6g8"};

TEST(Referee, GamesSideBySideKeepTheirOwnPositions) {
    Referee open;
    Referee closed;
    ASSERT_TRUE(open.play("e2e4"));
    ASSERT_TRUE(closed.play("d2d4"));
    ASSERT_TRUE(open.play("e7e5"));
    EXPECT_FALSE(closed.play("e2e4"));  // White has moved in this game
    ASSERT_TRUE(closed.play("d7d5"));
    EXPECT_EQ(open.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(closed.fen(), "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(open.side_to_move(), closed.side_to_move());
}

TEST(Referee, AGameLongerThanTheRecordGoesOn) {
    Referee referee;
    const int plies = 3 * GameRecordLimit;
    for (int i = 0; i < plies; ++i) ASSERT_TRUE(referee.play(KnightDance[i % 4])) << "ply " << i;
    EXPECT_EQ(referee.moves_played(), plies);
    EXPECT_EQ(referee.halfmove_clock(), plies);
    EXPECT_EQ(referee.occurrences(), plies / 4 + 1);
    EXPECT_EQ(referee.status(), Referee::Status::FiftyMoves);
    EXPECT_EQ(referee.legal_moves().size(), 20u);
    EXPECT_TRUE(referee.play("e2e4"));
    EXPECT_EQ(referee.halfmove_clock(), 0);
}

// Games on several threads, as the match runner plays them, need no lock.
TEST(Referee, GamesOnSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<int> accepted(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&accepted, t] {
            Referee referee;
            for (int i = 0; i < 200; ++i) accepted[t] += referee.play(KnightDance[i % 4]);
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(accepted[t], 200) << "thread " << t;
}

}  // namespace
}  // namespace match
