// The book options in the three front ends: UCI's setoption, XBoard's option
// command and the console's bookfile set the Polyglot book and clear it back
// to the built-in book; the log names the book behind every book move.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"
#include "uci/uci.h"
#include "xboard/command_loop.h"
#include "xboard/protocol.h"

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZAR_SOURCE_DIR) + "/tests/book/fixtures/" + name,
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- In this process ---------------------------------------------------------

struct OptionCase {
    const char* name;
    std::vector<std::string> lines;  // UCI lines, or XBoard lines when xboard is set
    bool xboard;
    bool best_move;
    int depth;
    int min_weight;
};

const OptionCase option_cases[] = {
    {"UCI values",
     {"setoption name BookBestMove value true", "setoption name BookDepth value 7",
      "setoption name BookMinWeight value 0"},
     false,
     true,
     7,
     0},
    {"UCI refuses values out of range",
     {"setoption name BookDepth value 0", "setoption name BookDepth value 256",
      "setoption name BookMinWeight value -1", "setoption name BookBestMove value 2"},
     false,
     false,
     20,
     1},
    {"XBoard values",
     {"option BookBestMove=1", "option BookDepth=9", "option BookMinWeight=40"},
     true,
     true,
     9,
     40},
    {"XBoard refuses values out of range",
     {"option BookDepth=0", "option BookDepth=x", "option BookMinWeight=65536",
      "option BookBestMove=2", "option BookDepth", "option NoSuchOption=1"},
     true,
     false,
     20,
     1},
};

class BookOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(BookOptions, SetTheChoiceRules) {
    const OptionCase& c = GetParam();
    ensure_tables();
    game.book.set_best_move(false);
    game.book.set_depth(BookDepthDefault);
    game.book.set_min_weight(BookMinWeightDefault);
    testing::internal::CaptureStdout();
    if (!c.xboard) start_uci_session(test_engine(), test_uci_session(), false);
    for (const std::string& l : c.lines) {
        if (c.xboard)
            command_option(test_engine(), (l + "\n").c_str());
        else
            uci_dispatch_line(test_engine(), test_uci_session(), l);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.book.best_move(), c.best_move);
    EXPECT_EQ(game.book.depth(), c.depth);
    EXPECT_EQ(game.book.min_weight(), c.min_weight);
    game.book.set_best_move(false);
    game.book.set_depth(BookDepthDefault);
    game.book.set_min_weight(BookMinWeightDefault);
}

INSTANTIATE_TEST_SUITE_P(Cases, BookOptions, testing::ValuesIn(option_cases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

#ifdef ZAR_BINARY

// ---- Sessions with the program -------------------------------------------------

struct SessionCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> out;  // lines that must be in the output, in this order
};

// Two of each session's four first moves come while small.bin is set.
const char* const FromFile = " from small.bin (weight ";
const char* const TextRefused =
    "book file games.pgn: the file holds text, not a Polyglot book; the built-in book is used";

const SessionCase session_cases[] = {
    {"console",
     {},
     "bookfile small.bin\ngo\nbookfile games.pgn\nnew\ngo\nbookfile   small.bin  \nnew\ngo\n"
     "bookfile\nnew\ngo\nquit\n",
     {"book: small.bin (335 entries)", TextRefused, "book: small.bin (335 entries)",
      "book: the built-in book"}},
    {"xboard",
     {"xboard"},
     "xboard\nprotover 2\noption BookFile=small.bin\nnew\ngo\noption BookFile=games.pgn\nnew\ngo\n"
     "option BookFile=small.bin\nnew\ngo\noption BookFile=\nnew\ngo\nquit\n",
     {"move e2e4", std::string("telluser ") + TextRefused, "move e2e4"}},
    {"uci",
     {"uci"},
     "uci\nsetoption name BookFile value small.bin\nposition startpos\ngo wtime 9000 btime 9000\n"
     "setoption name BookFile value games.pgn\nposition startpos\ngo wtime 9000 btime 9000\n"
     "setoption name BookFile value small.bin\nposition startpos\ngo wtime 9000 btime 9000\n"
     "setoption name BookFile value <empty>\nposition startpos\ngo wtime 9000 btime 9000\n"
     "quit\n",
     {"info string book: small.bin (335 entries)", "bestmove e2e4",
      std::string("info string ") + TextRefused, "info string book: small.bin (335 entries)",
      "bestmove e2e4", "info string book: the built-in book"}},
};

class BookSession : public testing::TestWithParam<SessionCase> {};

// Best weight, so the file's move is known: e2e4 of weight 8 beside two of 1.
TEST_P(BookSession, SetsAndClearsTheBookFile) {
    const SessionCase& c = GetParam();
    std::string input = c.input;
    const std::string best = c.args.empty()       ? ""
                             : c.args[0] == "uci" ? "setoption name BookBestMove value true\n"
                                                  : "option BookBestMove=1\n";
    if (!best.empty()) input.insert(input.find('\n') + 1, best);
    e2e::TempDir dir;
    dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    dir.write("small.bin", fixture("small.bin"));
    dir.write("games.pgn", fixture("games.pgn"));
    dir.write("log.txt", "");  // under an interface the log is written when asked for
    const e2e::RunResult r = e2e::run_in(dir, c.args, input, 60);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);

    size_t at = 0;
    for (const std::string& want : c.out) {
        const size_t found = r.out.find("\n" + want + "\n", at);
        ASSERT_NE(found, std::string::npos) << "no '" << want << "' in order in:\n" << r.out;
        at = found + 1;
    }
    const std::string log = dir.read("log.txt");
    int from_file = 0;
    for (size_t i = log.find(FromFile); i != std::string::npos; i = log.find(FromFile, i + 1))
        ++from_file;
    EXPECT_EQ(from_file, 2) << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, BookSession, testing::ValuesIn(session_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Self-play takes its first moves from the book in force too.
TEST(BookSelfPlay, FollowsTheBookFile) {
    e2e::TempDir dir;
    dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    dir.write("small.bin", fixture("small.bin"));
    const e2e::RunResult r = e2e::run_in(dir, {}, "bookfile small.bin\nplay 1\nquit\n", 300);
    ASSERT_FALSE(r.timed_out);
    const std::string pgn = dir.read("games.pgn");
    const size_t moves = pgn.find("\n1. ");
    ASSERT_NE(moves, std::string::npos) << pgn;
    const std::string first = pgn.substr(moves + 4, pgn.find(' ', moves + 4) - moves - 4);
    EXPECT_TRUE(first == "e4" || first == "b4" || first == "Nf3") << pgn;
    EXPECT_NE(dir.read("log.txt").find(FromFile), std::string::npos);
}

#endif  // ZAR_BINARY

}  // namespace
