// What a graphical interface sees: lines answered while the engine thinks,
// Move Now, the hint before pondering, the status line, the progress of a
// long UCI iteration, fail marks, settings and draw offers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tools/match/engine_process.h"

namespace {

using match::EngineProcess;
using Millis = std::chrono::milliseconds;

const std::pair<std::string, std::string> small_ini{"default.ini",
                                                    "main_hash 65535\npawn_hash 4095\n"};
constexpr const char* middlegame =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
// A thinking line: depth, score, time, nodes, then the moves.
const std::regex thinking_line(R"( *\d+ +-?\d+ +\d+ +\d+ .*)");

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool starts_with(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0;
}

TEST(GuiTranscript, FailMarksAndSettingsAndRefusals) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> wanted;    // patterns, each matched by some line
        std::vector<std::string> unwanted;  // patterns no line may match
        std::string close_after = "";       // the input stays open until the output holds it
    };
    const std::string fail_mark = R"( *\d+ +-?\d+ +\d+ +\d+ [A-Za-z][^ ]*[!?])";
    const Case cases[] = {
        {"under xboard a fail line carries the move and its mark",
         {"xboard"},
         "xboard\nnew\nnobook\noption Classic Search=1\nsd 5\ne2e4\n",
         {fail_mark},
         {".*<[+-]>.*"},
         "move "},
        {"the console keeps its marks",
         {},
         "new\nnobook\nclassic on\nsd 5\ne2e4\n",
         {".*<[+-]>"},
         {fail_mark},
         "move "},
        {"OwnBook off: the opening is searched",
         {"xboard"},
         "xboard\nnew\noption OwnBook=0\nsd 2\ngo\n",
         {R"( *2 .*)", "move [a-h][1-8][a-h][1-8]"},
         {},
         "move "},
        {"OwnBook on again: the book answers",
         {"xboard"},
         "xboard\nnew\noption OwnBook=0\noption OwnBook=1\ngo\n",
         {"move [a-h][1-8][a-h][1-8]"},
         {R"( *\d+ +-?\d+ .*)"},
         "move "},
        {"values outside an option's kind or range are refused",
         {"xboard"},
         "xboard\noption Move Overhead=5001\noption Move Overhead=-1\noption OwnBook=yes\n"
         "option Move Overhead\noption Bogus=1\noption Move Overhead=200\nping 1\n",
         {"telluser option Move Overhead: value '5001' refused",
          "telluser option Move Overhead: value '-1' refused",
          "telluser option OwnBook: value 'yes' refused",
          "telluser option Move Overhead: value '' refused", "telluser no such option: Bogus",
          "pong 1"},
         {".*'200'.*"}},
        {"'?' and '.' with no search running get no reply",
         {"xboard"},
         "xboard\nforce\nanalyze\nexit\n.\n?\nping 2\n",
         {"pong 2"},
         {"unkown command"}},
        {"a personality file that cannot be read changes nothing",
         {"xboard"},
         "xboard\noption Personality=nothere.ini\n",
         {"telluser personality file nothere.ini .*; personality unchanged"},
         {}},
        {"a draw offer in a dead draw is accepted",
         {"xboard"},
         "xboard\nsetboard 4k3/8/8/8/8/8/8/3NK3 w - -\nblack\ndraw\nping 1\n",
         {"offer draw", "pong 1"},
         {}},
        {"bishops on one colour are a dead draw",
         {"xboard"},
         "xboard\nsetboard 4kb2/8/8/8/8/8/8/2B1K3 w - -\nblack\ndraw\nping 1\n",
         {"offer draw"},
         {}},
        {"a rook up is no draw",
         {"xboard"},
         "xboard\nsetboard 4k3/8/8/8/8/8/8/R3K3 w - -\nblack\ndraw\nping 1\n",
         {"pong 1"},
         {"offer draw"}},
        {"a draw offer with the engine playing neither side is passed over",
         {"xboard"},
         "xboard\nsetboard 4k3/8/8/8/8/8/8/3NK3 w - -\nforce\ndraw\nping 1\n",
         {"pong 1"},
         {"offer draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::RunResult r =
            e2e::run_with_files({small_ini}, c.args, c.input, 20, c.close_after);
        const std::vector<std::string> lines = lines_of(r.out);
        for (const std::string& pattern : c.wanted) {
            const std::regex re(pattern);
            bool found = false;
            for (const std::string& l : lines) found = found || std::regex_match(l, re);
            EXPECT_TRUE(found) << "no line " << pattern << " in\n" << r.out;
        }
        for (const std::string& pattern : c.unwanted) {
            const std::regex re(pattern);
            for (const std::string& l : lines) EXPECT_FALSE(std::regex_match(l, re)) << l;
        }
    }
}

#ifdef ZAR_BINARY

class GuiDialogue : public ::testing::Test {
   protected:
    void start(const std::vector<std::string>& args) {
        dir.write(small_ini.first, small_ini.second);
        engine = std::make_unique<EngineProcess>(ZAR_BINARY, dir.path(), args);
    }
    std::optional<std::string> read_prefix(const std::string& prefix, int ms = 20000) {
        return engine->read_until([&](const std::string& l) { return starts_with(l, prefix); },
                                  Millis(ms), &seen);
    }
    e2e::TempDir dir;
    std::unique_ptr<EngineProcess> engine;
    std::vector<std::string> seen;
};

// The lines that leave the position alone come while the engine thinks on a
// thirty-second move: each is answered (the pong once the move is made) and
// the search goes on, until "?" makes it move at once, with no reply to "?".
TEST_F(GuiDialogue, LinesDuringTheEnginesSearchAndMoveNow) {
    start({"xboard"});
    for (const std::string& line : std::vector<std::string>{
             "xboard", "protover 2", "new", "post", "st 30", std::string("setboard ") + middlegame})
        engine->send(line);
    engine->send("go");
    ASSERT_TRUE(
        engine->read_until([](const std::string& l) { return std::regex_match(l, thinking_line); },
                           Millis(20000), &seen));
    for (const char* line : {"post", "nopost", "post", "hard", "easy", "time 30000", "otim 30000",
                             "computer", "name Someone", "rating 2000 1900", "accepted ping",
                             "rejected ics", "hint", "ping 4", "."})
        engine->send(line);
    const auto status = read_prefix("stat01: ");
    ASSERT_TRUE(status);
    EXPECT_TRUE(std::regex_match(*status, std::regex(R"(stat01: \d+ \d+ \d+ \d+ \d+ \S+)")))
        << *status;
    // The search goes on: no move while the engine's clock runs on.
    for (const std::string& l : engine->read_for(Millis(1500), Millis(1500))) {
        seen.push_back(l);
        EXPECT_FALSE(starts_with(l, "move ")) << l;
    }
    // The search has gone on while the lines came: its clock, in hundredths
    // of a second, shows a second or more. (A thinking line need not come
    // in that time: an iteration may take longer.)
    engine->send(".");
    const auto later = read_prefix("stat01: ");
    ASSERT_TRUE(later);
    EXPECT_GE(std::atoi(later->c_str() + 8), 100) << *later;
    engine->send("?");
    const auto move = read_prefix("move ");
    ASSERT_TRUE(move);
    ASSERT_TRUE(read_prefix("pong 4"));
    engine->send("ping 5");
    ASSERT_TRUE(read_prefix("pong 5"));
    for (const std::string& l : seen) {
        EXPECT_NE(l, "unkown command");
        EXPECT_FALSE(starts_with(l, "Hint:")) << "a hint while the engine is to move";
    }
}

// At the console any line typed during the engine's own search moves now,
// an empty one too; XBoard keeps the protocol's rules above.
TEST_F(GuiDialogue, AnyLineAtTheConsoleMovesNow) {
    for (const char* line : {"", "time 30000", "ping 4"}) {
        SCOPED_TRACE(std::string("'") + line + "'");
        start({});
        for (const std::string& l : std::vector<std::string>{
                 "nobook", "st 60", std::string("setboard ") + middlegame, "go"})
            engine->send(l);
        ASSERT_TRUE(engine->read_until(
            [](const std::string& l) { return std::regex_match(l, thinking_line); }, Millis(20000),
            &seen));
        engine->send(line);
        ASSERT_TRUE(read_prefix("move ", 10000)) << "the search went on";
        engine->send("quit");
        engine->wait_exit(Millis(10000));
    }
}

// With pondering on, the engine's move is followed by the hint naming the
// reply it ponders on, before any line of the ponder search.
TEST_F(GuiDialogue, PonderingStartsWithTheHint) {
    start({"xboard"});
    for (const std::string& line :
         std::vector<std::string>{"xboard", "protover 2", "new", "hard", "post", "st 1",
                                  std::string("setboard ") + middlegame})
        engine->send(line);
    engine->send("go");
    ASSERT_TRUE(read_prefix("move "));
    const auto next = engine->read_line(Millis(20000));
    ASSERT_TRUE(next);
    EXPECT_TRUE(std::regex_match(*next, std::regex("Hint: [a-h][1-8][a-h][1-8][qrbn]?"))) << *next;
}

// A long UCI search reports at least once a second and names the root move
// once an iteration has run a second; the counts grow.
TEST_F(GuiDialogue, UciProgressDuringALongIteration) {
    start({"uci"});
    engine->send("uci");
    engine->send("position fen " + std::string(middlegame));
    engine->send("go infinite");
    const std::regex counts(R"(info nodes (\d+) nps \d+ time (\d+) hashfull \d+)");
    const std::regex root(
        R"(info depth (\d+) currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber (\d+))");
    const auto current = engine->read_until(
        [&](const std::string& l) { return std::regex_match(l, root); }, Millis(60000), &seen);
    engine->send("stop");
    ASSERT_TRUE(read_prefix("bestmove "));
    ASSERT_TRUE(current);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(*current, m, root));
    EXPECT_GE(std::stoi(m[1]), 1);
    EXPECT_GE(std::stoi(m[2]), 1);
    long long last_nodes = -1;
    int reports = 0;
    for (const std::string& l : seen) {
        if (!std::regex_match(l, m, counts)) continue;
        EXPECT_GT(std::stoll(m[1]), last_nodes) << l;
        last_nodes = std::stoll(m[1]);
        ++reports;
    }
    EXPECT_GE(reports, 1);
}

// The engine plays both sides of a pawn ending for a few moves; offered a
// draw where its searches all say even, it accepts; a pawn up, it declines.
TEST_F(GuiDialogue, DrawOfferInAnEvenEnding) {
    struct Case {
        const char* fen;
        int moves;
        bool accepted;
    };
    const Case cases[] = {
        {"6k1/5pp1/7p/8/8/7P/5PP1/6K1 w - -", 8, true},
        {"6k1/5pp1/7p/8/8/7P/4PPP1/6K1 w - -", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        e2e::TempDir here;
        here.write(small_ini.first, small_ini.second);
        EngineProcess e(ZAR_BINARY, here.path(), {"xboard"});
        for (const std::string& line :
             {std::string("xboard"), std::string("sd 5"), std::string("setboard ") + c.fen})
            e.send(line);
        for (int i = 0; i < c.moves; ++i) {
            e.send("go");
            ASSERT_TRUE(e.read_until([](const std::string& l) { return starts_with(l, "move "); },
                                     Millis(20000)));
        }
        e.send("draw");
        e.send("ping 1");
        std::vector<std::string> lines;
        ASSERT_TRUE(e.read_until([](const std::string& l) { return l == "pong 1"; }, Millis(20000),
                                 &lines));
        bool offered = false;
        for (const std::string& l : lines) offered = offered || l == "offer draw";
        EXPECT_EQ(offered, c.accepted);
    }
}

#endif

}  // namespace
