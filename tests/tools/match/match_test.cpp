// The match runner against scripted UCI engines: each plays its side of the
// fool's mate (f2f3 e7e5 g2g4 d8h4), so whoever has Black wins, or
// misbehaves in one chosen way.
#include "tools/match/match.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "review/pgn_reader.h"
#include "review/pgn_replay.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"
#include "tests/tools/match/game_lines.h"

namespace match {
namespace {

// A game written as PGN reads back, move for move, through the engine's own
// PGN reader: from the initial position and from a FEN with Black to move,
// with a capture, castling, a promotion and a check among the moves.
TEST(GamePgn, ReadsBackMoveForMove) {
    ensure_tables();
    struct Case {
        Opening opening;
        std::string moves;
        std::string first_san;
    };
    const Case cases[] = {
        {{"", {}}, " e2e4 d7d5 e4d5 d8d5 g1f3 c8g4 f1e2 b8c6 e1g1 e8c8", "e4"},
        {{"4k3/1P6/8/8/8/8/6p1/4K2R b K - 0 1", {}}, " g2g1q h1g1 e8d7 b7b8n d7c7", "g1=Q+"},
    };
    for (const Case& c : cases) {
        const std::string text = game_pgn(c.opening, c.moves, "zar-1", "zar-2", "1/2-1/2", 3);
        const std::vector<PgnGame> games = read_pgn(text);
        ASSERT_EQ(games.size(), 1u) << text;
        EXPECT_EQ(games[0].result, "1/2-1/2");
        EXPECT_EQ(tag_value(games[0], "Round"), "3");
        EXPECT_EQ(tag_value(games[0], "White"), "zar-1");
        SanLists lists;
        const ReplayedGame replayed = replay_game(games[0], lists);
        EXPECT_EQ(replayed.problem, "") << text;
        ASSERT_FALSE(replayed.san.empty());
        EXPECT_EQ(replayed.san.front(), c.first_san);
        EXPECT_EQ(static_cast<long>(replayed.moves.size()),
                  std::count(c.moves.begin(), c.moves.end(), ' '))
            << text;
    }
}

// The reply to "go" is the fool's mate move for the number of moves so far.
std::string script(const std::string& on_go) {
    return "#!/bin/bash\n"
           "moves=(f2f3 e7e5 g2g4 d8h4)\n"
           "n=0\n"
           "while read -r line; do\n"
           "  case \"$line\" in\n"
           "    uci) echo 'id name fool'; echo uciok ;;\n"
           "    isready) echo readyok ;;\n"
           "    'position startpos') n=0 ;;\n"
           "    'position startpos moves '*) set -- $line; n=$(( $# - 3 )) ;;\n"
           "    go*) " +
           on_go +
           " ;;\n"
           "    quit) exit 0 ;;\n"
           "  esac\n"
           "done\n";
}
const std::string Fool = script("echo \"bestmove ${moves[$n]}\"");
const std::string Slow = script("sleep 0.5; echo \"bestmove ${moves[$n]}\"");
const std::string Illegal = script("echo 'bestmove e2e5'");
const std::string Dies = script("exit 0");

class MatchTest : public ::testing::Test {
   protected:
    std::string engine(const std::string& name, const std::string& text) {
        dir_.write(name, text);
        const std::string path = dir_.path() + "/" + name;
        chmod(path.c_str(), 0755);
        return path;
    }
    MatchSettings settings(const std::string& first, const std::string& second, int games) {
        MatchSettings s;
        s.engines[0] = {engine("first.sh", first), "first", "", {}};
        s.engines[1] = {engine("second.sh", second), "second", "", {}};
        EXPECT_TRUE(parse_time_control("0.2+0.01", s.tc));
        s.games = games;
        s.openings = {Opening{}};
        return s;
    }
    std::string play(const MatchSettings& s, MatchSummary& m) {
        std::string error;
        std::string text;
        EXPECT_TRUE(run_match(s, m, error, [&](const std::string& t) { text += t; })) << error;
        return text;
    }
    e2e::TempDir dir_;
};

TEST_F(MatchTest, ResultsOfWellAndBadlyBehavedEngines) {
    const struct {
        std::string first, second;
        uint64_t wins, draws, losses;
        const char* reason;  // in every game's line
        int time_losses, illegal_moves;
    } cases[] = {
        {Fool, Fool, 2, 0, 2, "{Black mates} 4 plies", 0, 0},
        {Slow, Fool, 0, 0, 4, "loses on time", 4, 0},
        {Illegal, Fool, 0, 0, 4, "makes an illegal move: e2e5", 0, 4},
        {Dies, Fool, 0, 0, 4, "disconnects", 0, 0},
    };
    for (const auto& c : cases) {
        MatchSettings s = settings(c.first, c.second, 4);
        s.sprt = false;
        MatchSummary m;
        const std::string text = play(s, m);
        EXPECT_EQ(m.games.wins, c.wins) << text;
        EXPECT_EQ(m.games.draws, c.draws) << text;
        EXPECT_EQ(m.games.losses, c.losses) << text;
        EXPECT_EQ(m.time_losses[0], c.time_losses) << text;
        EXPECT_EQ(m.illegal_moves[0], c.illegal_moves) << text;
        EXPECT_EQ(m.pairs[0] + m.pairs[1] + m.pairs[2] + m.pairs[3] + m.pairs[4], 2u) << text;
        EXPECT_EQ(game_lines_naming(text, c.reason), 4) << text;
    }
}

TEST_F(MatchTest, ColoursAlternateAndPairsAddUpUnderConcurrency) {
    MatchSettings s = settings(Fool, Fool, 8);
    s.concurrency = 3;
    s.sprt = false;
    MatchSummary m;
    const std::string text = play(s, m);
    // Black wins every game, so each pair is one win and one loss.
    EXPECT_EQ(m.games.wins, 4u) << text;
    EXPECT_EQ(m.games.losses, 4u) << text;
    EXPECT_EQ(m.pairs[2], 4u) << text;
    EXPECT_NE(text.find("Score of first vs second: 4 - 4 - 0  [0.500] 8"), std::string::npos)
        << text;
}

TEST_F(MatchTest, TestStopsAtTheVerdict) {
    // Losing every pair, with bounds 0 and 200 Elo: each lost pair takes
    // 0.733 off the ratio, so the fifth passes the lower bound of -2.944.
    MatchSettings s = settings(Illegal, Fool, 100);
    s.elo1 = 200;
    MatchSummary m;
    const std::string text = play(s, m);
    EXPECT_EQ(m.verdict, Verdict::AcceptH0) << text;
    EXPECT_EQ(m.games.losses, 10u) << text;
    EXPECT_EQ(m.games.wins + m.games.draws, 0u) << text;
    EXPECT_LE(m.llr, sprt_bounds(s.alpha, s.beta).lower);
}

TEST_F(MatchTest, OpeningsOutsideTheRulesAreRefused) {
    for (const Opening& o : {Opening{"", {"e2e4", "e2e4"}}, Opening{"8/8/8/8/8/8/8/8 w - -", {}},
                             Opening{"", {"f2f3", "e7e5", "g2g4", "d8h4"}}}) {
        MatchSettings s = settings(Fool, Fool, 2);
        s.openings = {o};
        MatchSummary m;
        std::string error;
        EXPECT_FALSE(run_match(s, m, error, [](const std::string&) {})) << opening_text(o);
        EXPECT_FALSE(error.empty());
    }
}

TEST(TimeControl, Forms) {
    const struct {
        const char* text;
        bool ok;
        int moves;
        int64_t base_us, increment_us;
    } cases[] = {
        {"40/10", true, 40, 10000000, 0},
        {"10+0.1", true, 0, 10000000, 100000},
        {"40/60+0.5", true, 40, 60000000, 500000},
        {"0.5", true, 0, 500000, 0},
        {"0", false, 0, 0, 0},
        {"40/", false, 0, 0, 0},
        {"/10", false, 0, 0, 0},
        {"10+", false, 0, 0, 0},
        {"ten", false, 0, 0, 0},
        {"0/10", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TimeControl tc;
        EXPECT_EQ(parse_time_control(c.text, tc), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(tc.moves, c.moves) << c.text;
        EXPECT_EQ(tc.base_us, c.base_us) << c.text;
        EXPECT_EQ(tc.increment_us, c.increment_us) << c.text;
    }
}

TEST(InsufficientMaterial, Cases) {
    const struct {
        const char* fen;
        bool drawn;
    } cases[] = {
        {"8/8/4k3/8/8/4K3/8/8 w - -", true},
        {"8/8/4k3/8/8/4K3/5N2/8 w - -", true},
        {"8/8/4k3/8/2b5/4K3/8/8 w - -", true},
        {"8/8/4k3/8/2b5/4KB2/8/8 w - -", true},    // both bishops on light squares
        {"8/8/4k3/8/2b5/4K1B1/8/8 w - -", false},  // opposite colours: a mate exists
        {"8/8/4k3/8/8/4K3/4NN2/8 w - -", false},
        {"8/8/4k3/8/8/4K3/4P3/8 w - -", false},
        {"8/8/4k3/8/8/4K3/4R3/8 b - -", false},
    };
    for (const auto& c : cases) EXPECT_EQ(insufficient_material(c.fen), c.drawn) << c.fen;
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// ZAR against itself over UCI, two games at once, one side on two threads:
// both games end and the figures add up.
TEST(MatchOfZar, ShortMatchAgainstItself) {
    MatchSettings s;
    s.engines[0] = {ZAR_BINARY, "zar-a", "", {{"Hash", "16"}, {"Threads", "2"}}};
    s.engines[1] = {ZAR_BINARY, "zar-b", "", {{"Hash", "16"}}};
    ASSERT_TRUE(parse_time_control("40/2", s.tc));
    s.games = 2;
    s.concurrency = 2;
    s.openings = built_in_openings();
    MatchSummary m;
    std::string error;
    std::string text;
    ASSERT_TRUE(run_match(s, m, error, [&](const std::string& t) { text += t; })) << error;
    EXPECT_EQ(m.games.wins + m.games.draws + m.games.losses, 2u) << text;
    EXPECT_EQ(m.pairs[0] + m.pairs[1] + m.pairs[2] + m.pairs[3] + m.pairs[4], 1u) << text;
    EXPECT_EQ(m.illegal_moves[0] + m.illegal_moves[1], 0) << text;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A sanitizer build (the engine built with the tests) runs several
    // times slower between its clock tests.
    EXPECT_EQ(m.time_losses[0] + m.time_losses[1], 0) << text;
#endif
    EXPECT_NE(text.find("Score of zar-a vs zar-b: "), std::string::npos) << text;
    EXPECT_NE(text.find("Game 2: zar-b vs zar-a (opening 1): "), std::string::npos) << text;
}

// Fischer random chess through the runner: the openings castle as the king
// taking its own rook, the engines are told UCI_Chess960, and every move of
// the games passes the referee.
TEST(MatchOfZar, ShortFischerRandomMatchAgainstItself) {
    MatchSettings s;
    s.engines[0] = {ZAR_BINARY, "zar-a", "", {{"Hash", "16"}}};
    s.engines[1] = {ZAR_BINARY, "zar-b", "", {{"Hash", "16"}}};
    ASSERT_TRUE(parse_time_control("40/1", s.tc));
    s.games = 4;
    s.concurrency = 2;
    s.chess960 = true;
    s.openings = chess960_openings({0});
    ASSERT_EQ(s.openings.size(), 1u);
    s.openings.push_back({"1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq -", {"g1h1", "g8b8"}});
    MatchSummary m;
    std::string error;
    std::string text;
    ASSERT_TRUE(run_match(s, m, error, [&](const std::string& t) { text += t; })) << error;
    EXPECT_EQ(m.games.wins + m.games.draws + m.games.losses, 4u) << text;
    EXPECT_EQ(m.illegal_moves[0] + m.illegal_moves[1], 0) << text;
    EXPECT_EQ(text.find("disconnects"), std::string::npos) << text;
}

}  // namespace
}  // namespace match
