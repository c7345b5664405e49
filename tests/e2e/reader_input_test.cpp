// Input that must neither stall nor flood the engine, one table for every
// mode: the end of input during a search, lines longer than any command,
// a last line without its line end, a game record filled by shuffling
// knights, the UCI lines that must be answered while a search waits for
// "stop", and "isready" and "ping" while a table is sized. Each case runs a fresh program; the
// lines it expects must come in order, and a case that ends the input must see the program end by
// itself.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tools/match/engine_process.h"

namespace {

using Millis = match::EngineProcess::Millis;

// Generous: the machine may be loaded; a stalled engine takes minutes or
// hours in these cases.
constexpr Millis Patience{30000};

struct HostileCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    bool end_input;                  // the input ends after the text
    std::vector<std::string> lines;  // patterns of lines that must come, in order
    bool first_once = false;         // the first pattern matches one line only
    std::string log = "";            // a pattern log.txt holds once the program has ended
};

std::string repeated(const std::string& piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
}

const std::string Middlegame = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
const std::string StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::string AnyMove = "move [a-h][1-8][a-h][1-8][qrbn]?";
const std::string BestMove = "bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder \\S+)?";

std::vector<HostileCase> cases() {
    const std::string knights = repeated("g1f3\ng8f6\nf3g1\nf6g8\n", 640 * 5);
    return {
        {"xboard: end of input during the engine's search",
         {"xboard"},
         "xboard\nprotover 2\nnew\nnobook\nst 99999999\ngo\n",
         true,
         {AnyMove}},
        {"console: end of input during the engine's search",
         {},
         "nobook\nst 99999999\ngo\n",
         true,
         {AnyMove}},
        {"xboard: end of input during analysis", {"xboard"}, "xboard\nanalyze\n", true, {}},
        {"uci: end of input behind a held go during an infinite search",
         {"uci"},
         "uci\nposition startpos\ngo infinite\nposition startpos\ngo depth 3\n",
         true,
         {"uciok", BestMove, "info depth 3 .*", BestMove}},
        {"uci: end of input during go infinite",
         {"uci"},
         "uci\nposition startpos\ngo infinite\n",
         true,
         {BestMove}},
        {"uci: isready and stop behind a held position",
         {"uci"},
         "uci\nsetoption name OwnBook value false\nposition fen " + Middlegame +
             "\ngo\nisready\nposition startpos\nisready\nstop\n",
         false,
         {"readyok", BestMove, "readyok"}},
        {"uci: stop behind a queued go depth 3",
         {"uci"},
         "uci\nsetoption name OwnBook value false\nposition fen " + Middlegame +
             "\ngo\nisready\nposition startpos\ngo depth 3\nisready\nstop\n",
         false,
         {"readyok", BestMove, "readyok", "info depth 3 .*", BestMove}},
        {"uci: a line of two megabytes is refused whole",
         {"uci"},
         "uci\n" + repeated("position startpos moves e2e4 ", 2 << 20) + "\nisready\n",
         false,
         {"info string line too long, ignored", "readyok"},
         true},
        {"uci: the last line without a line end", {"uci"}, "uci\nisready", true, {"readyok"}},
        {"xboard: eight megabytes of moves in one line, then ping",
         {"xboard"},
         "xboard\n" + repeated("e2e4 ", 8 << 20) + "\nping 7\nfen\n",
         false,
         {"unkown command", "pong 7", StartFen},
         true},
        {"console: the last line without a line end", {}, "fen", true, {StartFen}},
        {"uci: isready while the table is sized",
         {"uci"},
         "uci\nsetoption name Hash value 256\nisready\n",
         true,
         {"readyok"},
         false,
         "sizing the hash table took \\d+ ms"},
        {"xboard: ping while the tables are sized",
         {"xboard"},
         "xboard\nmemory 256\nping 5\n",
         true,
         {"pong 5"},
         false,
         "sizing both hash tables took \\d+ ms"},
        {"xboard: a record filled by knights in force mode, then go",
         {"xboard"},
         "xboard\nnew\nforce\n" + knights + "go\n",
         false,
         {AnyMove}},
        {"console: a record filled by knights in force mode, then go",
         {},
         "force\n" + knights + "go\n",
         false,
         {AnyMove}},
    };
}

TEST(ReaderInput, EveryCaseIsAnsweredAndTheEndOfInputEndsTheProgram) {
#ifndef ZAR_BINARY
    GTEST_SKIP() << "the zar program is not built";
#else
    for (const HostileCase& c : cases()) {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
        if (!c.log.empty()) dir.write("log.txt", "");  // asks for the log
        match::EngineProcess engine(ZAR_BINARY, dir.path(), c.args);
        engine.send_raw(c.input);
        if (c.end_input) engine.close_input();
        std::vector<std::string> seen;
        for (const std::string& pattern : c.lines) {
            const std::regex wanted(pattern);
            const auto line = engine.read_until(
                [&](const std::string& l) { return std::regex_match(l, wanted); }, Patience, &seen);
            ASSERT_TRUE(line.has_value()) << "no line " << pattern << " after:\n"
                                          << [&] {
                                                 std::string all;
                                                 for (const std::string& l : seen) all += l + "\n";
                                                 return all.substr(0, 3000);
                                             }();
        }
        if (c.first_once) {
            const std::regex first(c.lines.front());
            int count = 0;
            for (const std::string& l : engine.read_for(Millis(200), Millis(2000)))
                seen.push_back(l);
            for (const std::string& l : seen) count += std::regex_match(l, first) ? 1 : 0;
            EXPECT_EQ(count, 1);
        }
        if (c.end_input) {
            const std::optional<int> code = engine.wait_exit(Patience);
            ASSERT_TRUE(code.has_value()) << "still running after the end of its input";
            EXPECT_EQ(*code, 0);
        }
        if (!c.log.empty()) {
            const std::string log = dir.read("log.txt");
            EXPECT_TRUE(std::regex_search(log, std::regex(c.log))) << log.substr(0, 2000);
        }
    }
#endif
}

}  // namespace
