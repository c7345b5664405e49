// XBoard engines in the match runner: scripted ones that play their side of
// the fool's mate (f2f3 e7e5 g2g4 d8h4, so whoever has Black wins) or
// misbehave in one chosen way, ZAR over XBoard against ZAR over UCI, and
// Phalanx where it is installed.
#include "tools/match/player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/harness.h"
#include "tests/tools/match/game_lines.h"
#include "tools/match/match.h"

namespace match {
namespace {

TEST(XBoardFeatures, PairsOfALine) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(xboard_features("feature ping=1 myname=\"Phalanx XXV\" done=0"),
              (Pairs{{"ping", "1"}, {"myname", "Phalanx XXV"}, {"done", "0"}}));
    EXPECT_EQ(xboard_features("feature option=\"Randomizer (0-50) -slider 0 0 50\" setboard=1 "),
              (Pairs{{"option", "Randomizer (0-50) -slider 0 0 50"}, {"setboard", "1"}}));
    // A quote left open takes the rest of the line; nothing is read past it.
    EXPECT_EQ(xboard_features("feature myname=\"open done=1"), (Pairs{{"myname", "open done=1"}}));
    EXPECT_EQ(xboard_features("feature"), Pairs{});
}

TEST(XBoardLevel, FromTheTimeControl) {
    const struct {
        const char* tc;
        const char* level;
    } cases[] = {
        {"40/20", "level 40 0:20 0"},
        {"120+1", "level 0 2 1"},
        {"90+0.5", "level 0 1:30 0.5"},
        {"0.2+0.01", "level 0 0:01 0.01"},  // the clocks carry the fraction
    };
    for (const auto& c : cases) {
        TimeControl tc;
        ASSERT_TRUE(parse_time_control(c.tc, tc)) << c.tc;
        EXPECT_EQ(xboard_level(tc), c.level) << c.tc;
    }
}

// An XBoard engine with the given feature line (none when empty) that plays
// the fool's mate move for the number of moves on its board by running
// on_turn, and answers each move it is given with on_move.
std::string xboard_script(const std::string& features, const std::string& on_turn,
                          const std::string& on_move = "") {
    const bool usermove = features.find("usermove=1") != std::string::npos;
    return "#!/bin/bash\n"
           "moves=(f2f3 e7e5 g2g4 d8h4)\n"
           "n=0; force=1\n"
           "turn() { " +
           on_turn +
           "; }\n"
           "given() { " +
           (on_move.empty() ? ":" : on_move) +
           "; n=$((n+1)); if [ $force = 0 ]; then turn; fi; }\n"
           "while read -r line; do\n"
           "  case \"$line\" in\n"
           "    'protover 2') " +
           (features.empty() ? ":" : "echo '" + features + "'") +
           " ;;\n"
           "    ping*) echo \"pong ${line#ping }\" ;;\n"
           "    new) n=0; force=0 ;;\n"
           "    force) force=1 ;;\n"
           "    go) force=0; turn ;;\n"
           "    quit) exit 0 ;;\n"
           "    xboard|accepted*|rejected*|easy|nopost|level*|time*|otim*|result*|option*) ;;\n" +
           // Moves come as asked: after "usermove" only when the engine offered it.
           (usermove
                ? "    usermove*) given ;;\n    *) echo \"Error (unknown command): $line\" ;;\n"
                : "    usermove*) echo \"Error (unknown command): $line\" ;;\n    *) given ;;\n") +
           "  esac\n"
           "done\n";
}
const std::string Plays = "echo \"move ${moves[$n]}\"; n=$((n+1))";
const std::string Full = "feature ping=1 usermove=1 setboard=1 done=1";
const std::string UciFool =
    "#!/bin/bash\n"
    "moves=(f2f3 e7e5 g2g4 d8h4)\n"
    "while read -r line; do\n"
    "  case \"$line\" in\n"
    "    uci) echo uciok ;;\n"
    "    isready) echo readyok ;;\n"
    "    'position startpos') n=0 ;;\n"
    "    'position startpos moves '*) set -- $line; n=$(( $# - 3 )) ;;\n"
    "    go*) echo \"bestmove ${moves[$n]}\" ;;\n"
    "    quit) exit 0 ;;\n"
    "  esac\n"
    "done\n";

class XBoardMatch : public ::testing::Test {
   protected:
    MatchSettings settings(const std::string& xboard) {
        for (const auto& [name, text] : {std::pair{"uci.sh", UciFool}, {"xboard.sh", xboard}}) {
            dir_.write(name, text);
            chmod((dir_.path() + "/" + name).c_str(), 0755);
        }
        MatchSettings s;
        s.engines[0] = {dir_.path() + "/uci.sh", "uci", "", {}};
        s.engines[1] = {dir_.path() + "/xboard.sh", "xb", "", {{"Hash", "16"}}, Protocol::XBoard};
        EXPECT_TRUE(parse_time_control("0.5+0.01", s.tc));
        s.games = 4;
        s.sprt = false;
        s.openings = {Opening{}};
        return s;
    }
    e2e::TempDir dir_;
};

// Every game ends as its line says, with the XBoard engine (engine 2)
// on either side.
TEST_F(XBoardMatch, ResultsOfWellAndBadlyBehavedEngines) {
    const struct {
        std::string features, on_turn, on_move;
        uint64_t uci_wins, uci_losses;
        const char* reason;  // in every game's line
    } cases[] = {
        {Full, Plays, "", 2, 2, "mates} 4 plies"},
        // Protocol 1: no features, so no ping and plain moves.
        {"", Plays, "", 2, 2, "mates} 4 plies"},
        {"feature done=0\nfeature ping=1\nfeature done=1", Plays, "", 2, 2, "mates} 4 plies"},
        {Full, "echo resign", "", 4, 0, "resigns"},
        {Full, Plays, "echo \"Illegal move: ${line#usermove }\"", 4, 0, "refuses the legal move"},
        {Full, "echo '1/2-1/2 {Draw by repetition}'", "", 4, 0, "makes a false claim"},
        {Full, "sleep 0.7", "", 4, 0, "loses on time"},
    };
    for (const auto& c : cases) {
        const MatchSettings s = settings(xboard_script(c.features, c.on_turn, c.on_move));
        MatchSummary m;
        std::string error;
        std::string text;
        ASSERT_TRUE(run_match(s, m, error, [&](const std::string& t) { text += t; })) << error;
        EXPECT_EQ(m.games.wins, c.uci_wins) << text;
        EXPECT_EQ(m.games.losses, c.uci_losses) << text;
        EXPECT_EQ(game_lines_naming(text, c.reason), 4) << text;
    }
}

TEST_F(XBoardMatch, StartPositionNeedsSetboard) {
    MatchSettings s = settings(xboard_script("feature ping=1 done=1", Plays));
    s.openings = {Opening{"4k3/8/8/8/8/8/4P3/4K3 w - -", {}}};
    MatchSummary m;
    std::string error;
    EXPECT_FALSE(run_match(s, m, error, [](const std::string&) {}));
    EXPECT_NE(error.find("setboard"), std::string::npos) << error;
    s.chess960 = true;
    s.openings = chess960_openings({0});
    EXPECT_FALSE(run_match(s, m, error, [](const std::string&) {}));
}

// A short match at a fast control: every game ends at the board with
// legal moves only, none by a fault of the protocol.
void expect_clean_match(const EngineSetup& xboard, int games) {
    MatchSettings s;
    s.engines[0] = {ZAR_BINARY, "zar-uci", "", {{"Hash", "16"}, {"OwnBook", "false"}}};
    s.engines[1] = xboard;
    ASSERT_TRUE(parse_time_control("40/2", s.tc));
    s.games = games;
    s.concurrency = 2;
    s.sprt = false;
    s.openings = built_in_openings();
    MatchSummary m;
    std::string error;
    std::string text;
    ASSERT_TRUE(run_match(s, m, error, [&](const std::string& t) { text += t; })) << error;
    EXPECT_EQ(m.games.wins + m.games.draws + m.games.losses, static_cast<uint64_t>(games));
    EXPECT_EQ(m.illegal_moves[0] + m.illegal_moves[1], 0) << text;
    for (const char* fault : {"disconnects", "refuses", "claim"})
        EXPECT_EQ(text.find(fault), std::string::npos) << text;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_EQ(m.time_losses[0] + m.time_losses[1], 0) << text;
#endif
}

// ZAR plays XBoard with reuse=0, so each game starts a fresh process.
TEST(XBoardMatchOfZar, AgainstItselfOverUci) {
    expect_clean_match(
        {ZAR_BINARY, "zar-xboard", "", {{"Hash", "16"}, {"OwnBook", "false"}}, Protocol::XBoard},
        2);
}

// Phalanx writes castling as O-O and takes its hash size as memory.
TEST(XBoardMatchOfZar, AgainstPhalanx) {
    const char* phalanx = "/usr/games/phalanx";
    if (access(phalanx, X_OK) != 0) GTEST_SKIP() << phalanx << " is not installed";
    expect_clean_match({phalanx, "phalanx", "", {{"Hash", "16"}}, Protocol::XBoard, {"-b-", "-l-"}},
                       2);
}

}  // namespace
}  // namespace match
