// A ponder hit that arrives the moment pondering begins: the reply the
// engine expects is sent as soon as its move is read. The front end answers
// it on its own thread, so it must not move the clock before the search has
// set its own, or the search keeps the ponder search's endless budget.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "movegen/notation.h"
#include "movegen/san.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"
#include "tools/match/engine_process.h"

#ifdef ZAR_BINARY
namespace {

using match::EngineProcess;

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The legal move of the position whose long algebraic text is text.
bool find_coordinate_move(Position& p, SanLists& lists, const std::string& text, Move& out) {
    for (const Move& m : legal_moves(p, lists)) {
        char t[8];
        long_algebraic_text(p, m, t);
        if (text == t) {
            out = m;
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(PonderHit, AnExpectedReplySentAtOnceStillGetsAMoveInTime) {
    constexpr const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    set_up_position(fen);
    SanLists lists;
    e2e::TempDir dir;
    EngineProcess engine(ZAR_BINARY, dir.path(), {"xboard"});
    for (const std::string& line : std::vector<std::string>{
             "xboard", "protover 2", "new", "post", "hard", "st 1", std::string("setboard ") + fen})
        engine.send(line);
    engine.send("go");
    int hits = 0;
    for (int round = 0; round < 8; ++round) {
        std::vector<std::string> thinking;
        const auto move_line = engine.read_until(
            [&](const std::string& l) {
                if (!l.empty() && l[0] == ' ') thinking.push_back(l);
                return l.rfind("move ", 0) == 0;
            },
            std::chrono::milliseconds(20000));
        // One second a move: twenty seconds without one is a search that
        // lost its clock.
        ASSERT_TRUE(move_line.has_value()) << "no move in round " << round;
        Move played;
        ASSERT_TRUE(find_coordinate_move(position, lists, move_line->substr(5), played))
            << *move_line;
        const std::string played_san = san_text(position, lists, played);
        ASSERT_TRUE(make_move(position, played));
        if (legal_moves(position, lists).empty()) break;
        // The reply the engine expects is the second move of its last line
        // for the move it played.
        Move reply = legal_moves(position, lists).front();
        for (const std::string& l : thinking) {
            const std::vector<std::string> w = words_of(l);
            Move m;
            if (w.size() >= 6 && w[4] == played_san &&
                read_san(position, lists, w[5], m) == SanReading::Found)
                reply = m;
        }
        char text[8];
        long_algebraic_text(position, reply, text);
        engine.send(text);
        ASSERT_TRUE(make_move(position, reply));
        if (legal_moves(position, lists).empty()) break;
        ++hits;
    }
    EXPECT_GT(hits, 0);
    engine.send("quit");
}
#endif

#ifdef ZAR_BINARY
// The same wait for the search's clock holds for a search of several lines:
// until it sets its clock no line is answered, so "stop" must still reach an
// endless one.
TEST(PonderHit, StopReachesAnEndlessSearchOfSeveralLines) {
    e2e::TempDir dir;
    EngineProcess engine(ZAR_BINARY, dir.path(), {"uci"});
    for (const char* line :
         {"uci", "setoption name MultiPV value 3", "position startpos", "go infinite"})
        engine.send(line);
    ASSERT_TRUE(engine.read_until(
        [](const std::string& l) { return l.find("multipv 3") != std::string::npos; },
        std::chrono::milliseconds(20000)));
    engine.send("stop");
    const auto best =
        engine.read_until([](const std::string& l) { return l.rfind("bestmove ", 0) == 0; },
                          std::chrono::milliseconds(20000));
    EXPECT_TRUE(best.has_value());
    engine.send("quit");
}
#endif
