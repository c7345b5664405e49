#include "tools/tune/quiet_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tools/tune/texel.h"

namespace {

bool kept(const std::vector<std::string>& lines, const std::string& fen) {
    for (const std::string& l : lines)
        if (l.rfind(fen + " c9 ", 0) == 0) return true;
    return false;
}

// 1. e4 d5 2. exd5 (a pawn to take back: noisy) Qxd5 3. Nc3 Qa5 4. Bb5+
// (in check) c6, then quiet moves.
TEST(QuietPositions, PassesOverChecksAndNoisyPositions) {
    ensure_tables();
    const std::string pgn =
        "[Result \"0-1\"]\n\n1. e4 d5 2. exd5 Qxd5 3. Nc3 Qa5 4. Bb5+ c6 5. Ba4 Nf6 0-1\n";
    tune::ExtractSettings settings;
    settings.first_ply = 0;
    tune::ExtractCounts counts;
    const std::vector<std::string> lines = tune::quiet_positions(pgn, settings, counts);
    EXPECT_EQ(counts.games, 1);
    EXPECT_GE(counts.in_check, 1);
    EXPECT_GE(counts.noisy, 1);
    EXPECT_EQ(counts.kept, static_cast<int64_t>(lines.size()));
    EXPECT_FALSE(kept(lines, "rnb1kbnr/ppp1pppp/8/qB6/8/2N5/PPPP1PPP/R1BQK1NR b KQkq -"));
    EXPECT_FALSE(kept(lines, "rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR b KQkq -"));
    EXPECT_TRUE(kept(lines, "rnb1kb1r/pp2pppp/2p2n2/q7/B7/2N5/PPPP1PPP/R1BQK1NR w KQkq -"));
    // Every line is labelled with the game's result and reads back.
    for (const std::string& l : lines) {
        tune::LabelledPosition p;
        ASSERT_TRUE(tune::parse_labelled_line(l, p)) << l;
        EXPECT_EQ(p.result, 0);
    }
}

TEST(QuietPositions, OpeningAndUnfinishedGamesArePassedOver) {
    ensure_tables();
    const std::string pgn =
        "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n[Result \"*\"]\n\n1. d4 d5 *\n";
    tune::ExtractCounts counts;
    EXPECT_TRUE(tune::quiet_positions(pgn, tune::ExtractSettings{}, counts).empty());
    EXPECT_EQ(counts.games, 2);
    EXPECT_EQ(counts.games_unread, 1);
    EXPECT_EQ(counts.opening, 4);
}

TEST(RandomOpenings, SameSeedSameLinesOfLegalMoves) {
    ensure_tables();
    const std::vector<std::string> a = tune::random_openings(20, 8, 7);
    EXPECT_EQ(a, tune::random_openings(20, 8, 7));
    EXPECT_NE(a, tune::random_openings(20, 8, 8));
    for (const std::string& line : a) EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 7);
}

}  // namespace
