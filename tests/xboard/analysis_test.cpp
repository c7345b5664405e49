// Analysis mode and pondering in a dialogue with the zar program: the next
// line sent depends on what the engine has answered.
#include "xboard/analysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tools/match/engine_process.h"
#include "tools/match/referee.h"

namespace {

#ifdef ZAR_BINARY

using match::EngineProcess;
using Millis = std::chrono::milliseconds;

const std::regex thinking_line(R"( *(\d+) +-?\d+ +\d+ +\d+ .*)");

// The depth of a thinking line, 0 for any other line.
int depth_of(const std::string& line) {
    std::smatch m;
    return std::regex_match(line, m, thinking_line) ? std::atoi(m[1].str().c_str()) : 0;
}

class Dialogue : public ::testing::Test {
   protected:
    void SetUp() override {
        dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
        engine = std::make_unique<EngineProcess>(ZAR_BINARY, dir.path(),
                                                 std::vector<std::string>{"xboard"});
        engine->send("xboard");
        engine->send("protover 2");
        ASSERT_TRUE(read_until([](const std::string& l) { return l == "feature done=1"; }));
    }

    // Reads until a line satisfies done; every line read goes to seen.
    template <typename F>
    std::optional<std::string> read_until(F done, int ms = 20000) {
        return engine->read_until(done, Millis(ms), &seen);
    }
    std::optional<std::string> read_depth_at_least(int depth, int ms = 20000) {
        return read_until([depth](const std::string& l) { return depth_of(l) >= depth; }, ms);
    }
    std::optional<std::string> read_prefix(const std::string& prefix, int ms = 20000) {
        return read_until([&prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; }, ms);
    }
    // The lines seen from index from on.
    std::vector<std::string> seen_since(size_t from) const {
        return std::vector<std::string>(seen.begin() + static_cast<long>(from), seen.end());
    }

    e2e::TempDir dir;
    std::unique_ptr<EngineProcess> engine;
    std::vector<std::string> seen;
};

TEST_F(Dialogue, AnalysisLastsOverTwoMovesUntilExit) {
    engine->send("force");
    engine->send("analyze");
    ASSERT_TRUE(read_depth_at_least(5)) << "the analysis stopped early";
    for (const char* move : {"e2e4", "e7e5"}) {
        engine->send(move);
        // A new search: depth 1 again, then on past it.
        ASSERT_TRUE(read_until([](const std::string& l) { return depth_of(l) == 1; })) << move;
        ASSERT_TRUE(read_depth_at_least(5)) << move;
    }
    // "." gets the protocol's status line: time, nodes, depth, moves left,
    // moves in all and the move searched now.
    engine->send(".");
    const auto status = read_prefix("stat01: ");
    ASSERT_TRUE(status);
    EXPECT_TRUE(std::regex_match(
        *status, std::regex(R"(stat01: \d+ \d+ ([1-9]\d*) \d+ 29 [a-h][1-8][a-h][1-8])")))
        << *status;
    engine->send("exit");
    engine->send("fen");
    const auto fen = read_until([](const std::string& l) { return depth_of(l) == 0; });
    ASSERT_TRUE(fen);
    EXPECT_EQ(*fen, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
    // Analysis is over and the engine plays neither side.
    engine->send("ping 1");
    ASSERT_TRUE(read_prefix("pong 1"));
    const std::vector<std::string> after = engine->read_for(Millis(500), Millis(2000));
    EXPECT_TRUE(after.empty()) << after.front();
    for (const std::string& l : seen) EXPECT_NE(l.rfind("move ", 0), 0u) << l;
}

// A level is for playing: analysis under one goes as deep as without it,
// and "." answers with the status of the one search that goes on.
TEST_F(Dialogue, AnalysisAtALevelIsAtFullStrength) {
    engine->send("option UCI_LimitStrength=1");
    engine->send("option UCI_Elo=900");
    engine->send("force");
    engine->send("analyze");
    ASSERT_TRUE(read_depth_at_least(7)) << "the analysis was weakened";
    const size_t from = seen.size();
    engine->send(".");
    ASSERT_TRUE(read_prefix("stat01: ", 5000));
    for (const std::string& l : seen_since(from)) EXPECT_NE(depth_of(l), 1) << "restarted: " << l;
    engine->send("exit");
}

TEST_F(Dialogue, PonderHitGoesOnMissStartsAfresh) {
    // Out of the book, so that every engine move comes with an expected reply.
    match::Referee game("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    engine->send("new");
    engine->send("force");
    engine->send("setboard " + game.fen());
    engine->send("st 1");
    engine->send("hard");
    engine->send("go");
    auto move = read_prefix("move ");
    ASSERT_TRUE(move);
    ASSERT_TRUE(game.play(move->substr(5)));

    // Pondering: the search goes on on the opponent's time, and a command
    // is answered at once meanwhile.
    ASSERT_TRUE(read_depth_at_least(3, 5000)) << "no pondering after the move";
    const auto asked = EngineProcess::Clock::now();
    engine->send("hint");
    auto hint = read_prefix("Hint: ", 1000);
    ASSERT_TRUE(hint);
    engine->send("ping 2");
    ASSERT_TRUE(read_prefix("pong 2", 1000));
    EXPECT_LT(std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - asked).count(),
              1000);

    // A hit: the ponder search is the engine's own, no new first iteration.
    std::string expected = hint->substr(6);
    ASSERT_TRUE(game.play(expected)) << expected;
    size_t from = seen.size();
    engine->send("time 100");  // what a GUI sends under "st 1"
    engine->send("otim 100");
    engine->send(expected);
    move = read_prefix("move ", 5000);
    ASSERT_TRUE(move);
    for (const std::string& l : seen_since(from)) EXPECT_NE(depth_of(l), 1) << "restarted: " << l;
    ASSERT_TRUE(game.play(move->substr(5))) << *move;

    // A miss: another reply; the engine searches afresh and answers it.
    engine->send("hint");
    hint = read_prefix("Hint: ", 1000);
    ASSERT_TRUE(hint);
    expected = hint->substr(6);
    std::string other;
    for (const std::string& m : game.legal_moves())
        if (m != expected && other.empty()) other = m;
    ASSERT_TRUE(game.play(other));
    from = seen.size();
    engine->send(other);
    move = read_prefix("move ", 5000);
    ASSERT_TRUE(move);
    bool fresh = false;
    for (const std::string& l : seen_since(from)) fresh = fresh || depth_of(l) == 1;
    EXPECT_TRUE(fresh) << "no new search after the unexpected reply";
    EXPECT_TRUE(game.play(move->substr(5))) << *move;

    // "easy": no more thinking on the opponent's time.
    engine->send("easy");
    engine->send("ping 3");
    ASSERT_TRUE(read_prefix("pong 3", 2000));
    const std::vector<std::string> after = engine->read_for(Millis(700), Millis(2000));
    for (const std::string& l : after) EXPECT_EQ(depth_of(l), 0) << "pondering after easy: " << l;
}

#endif  // ZAR_BINARY

}  // namespace
