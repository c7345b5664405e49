#include "xboard/command_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eval/pawn_table.h"
#include "search/hash_table.h"
#include "search/threads.h"
#include "tests/e2e/harness.h"

namespace {

// The program in xboard mode (no banner) with small tables, so the output is
// exactly the replies to the input.
e2e::RunResult session(const std::string& input) {
    return e2e::run_with_files({{"default.ini", "main 1023 pawn 255\n"}}, {"xboard"}, input);
}

constexpr const char* Unknown = "unkown command\n";
constexpr const char* HelpText =
    "help - displays this list\n"
    "new - game\n"
    "black - computer plays black\n"
    "white - computer plays white\n"
    "go - computer plays side to move\n"
    "force - computer off\n"
    "bye - quit program\n"
    "quit - quit program\n"
    "display - board\n"
    "hint - gives idea of best move\n"
    "list - legal moves\n"
    "say - displays board after each turn with extra search info\n"
    "nosay - stop output of board and extra info\n"
    "undo - take back one move\n"
    "remove - go back 1 full turn [2 moves]\n"
    "st m - set milliseconds for ZAR to 'think'\n"
    "sd d - set 'moves ahead' ZAR should search\n"
    "setboard fen - set board to FEN string\n"
    "fen - display fen string\n"
    "flip - exchange positions\n"
    "phash kbytes - set pawn hash\n"
    "hash kbytes - set hash size\n";
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n";

TEST(CommandLoop, SplitsWordsOnAnyBlanks) {
    EXPECT_EQ(split_words("  setboard\t 8/8 w\r\n"),
              (std::vector<std::string>{"setboard", "8/8", "w"}));
    EXPECT_TRUE(split_words(" \t \n").empty());
    EXPECT_TRUE(looks_like_move("e2e4\n"));
    EXPECT_TRUE(looks_like_move("a7a8q"));
    EXPECT_FALSE(looks_like_move("e2e9"));
    EXPECT_FALSE(looks_like_move(" e2e4"));
    EXPECT_FALSE(looks_like_move("e2"));
}

TEST(CommandLoop, HelpListLetterForLetter) {
    const e2e::RunResult r = session("help\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, HelpText);
}

TEST(CommandLoop, CommandsAreWholeCaseSensitiveWords) {
    const e2e::RunResult r = session("New\nNEW\nhelpme\nfen extra words\n  fen\nquit\n");
    EXPECT_EQ(r.out, std::string(Unknown) + Unknown + Unknown + StartFen + StartFen);
}

TEST(CommandLoop, BlankLinesDoNothing) {
    const e2e::RunResult r = session("\n   \n\t \t\nfen\nquit\n");
    EXPECT_EQ(r.out, StartFen);
}

TEST(CommandLoop, EndOfInputEndsLikeQuit) {
    for (const char* input : {"", "fen\n", "fen"}) {
        const e2e::RunResult r = session(input);
        EXPECT_FALSE(r.timed_out) << input;
        EXPECT_EQ(r.exit_code, 0) << input;
    }
    EXPECT_EQ(session("fen").out, StartFen);  // a last line without its line end still counts
}

TEST(CommandLoop, ByeAndExitEndTheProgram) {
    for (const char* word : {"bye", "exit", "quit"}) {
        const e2e::RunResult r = session(std::string(word) + "\nfen\n");
        EXPECT_EQ(r.exit_code, 0) << word;
        EXPECT_EQ(r.out, "") << word;
    }
}

TEST(CommandLoop, ALineLongerThan255IsRefusedWhole) {
    // 255 characters with the line end are a line; one more and the whole
    // line gets one reply, and no part of it is carried out.
    std::string moves;
    while (moves.size() < (size_t{1} << 20)) moves += "e2e4 ";
    const struct {
        std::string input;
        std::string reply;
    } cases[] = {
        {"fen" + std::string(251, ' ') + "\n", StartFen},
        {"fen" + std::string(252, ' ') + "\n", Unknown},
        {std::string(255, 'x') + "fen\n", Unknown},
        {std::string(300, 'x') + "quit\nfen\n", std::string(Unknown) + StartFen},
        {std::string(600, 'y') + "\n", Unknown},
        {moves + "\nfen\n", std::string(Unknown) + StartFen},
    };
    for (const auto& c : cases) {
        const e2e::RunResult r = session(c.input + "quit\n");
        EXPECT_EQ(r.out, c.reply) << c.input.substr(0, 40);
    }
}

TEST(CommandLoop, HashSizes) {
    const struct {
        const char* input;
        const char* reply;
    } cases[] = {
        {"hash 16\n", "main hash set to 1023 entries\n"},
        {"hash 262144\n", "main hash set to 16777215 entries\n"},
        {"hash 15\n", "enter size in Kbytes from 16 to 262144\n"},
        {"hash 262145\n", "enter size in Kbytes from 16 to 262144\n"},
        {"hash\n", "enter size in Kbytes from 16 to 262144\n"},  // last number: 0 at start
        {"phash 1000\n", "pawn hash set to 32767 entries\n"},
        {"phash 16\nhash\n", "pawn hash set to 1023 entries\nmain hash set to 1023 entries\n"},
        {"hash 20\nphash x\n", "main hash set to 1023 entries\npawn hash set to 1023 entries\n"},
    };
    for (const auto& c : cases) {
        const e2e::RunResult r = session(std::string(c.input) + "quit\n");
        EXPECT_EQ(r.out, c.reply) << c.input;
    }
}

TEST(CommandLoop, QuietCommandsAreAccepted) {
    const e2e::RunResult r =
        session("post\nnopost\nbook\nnobook\ncomputer\nhard\neasy\nrandom\nphist\nquit\n");
    EXPECT_EQ(r.out, "");
}

TEST(CommandLoop, MemorySetsBothTablesWithinTheTotal) {
    struct Case {
        const char* line;
        uint32_t main_mask;
        uint32_t pawn_mask;
    };
    const Case cases[] = {
        {"memory 64\n", (1u << 21) - 1, (1u << 18) - 1},  // 32 MB and 4 MB
        {"memory 1\n", (1u << 15) - 1, (1u << 12) - 1},   // 512 KB and 64 KB
        {"memory 0\n", (1u << 15) - 1, (1u << 12) - 1},   // nothing changes
        {"memory 16\n", (1u << 19) - 1, (1u << 16) - 1},  // 8 MB and 1 MB
        {"memory 64\n", (1u << 21) - 1, (1u << 18) - 1},
        // Every thread's pawn table counts: twelve of 256 KB, as the total allows.
        {"cores 12\n", (1u << 21) - 1, (1u << 14) - 1},
        {"cores 1\n", (1u << 21) - 1, (1u << 18) - 1},
    };
    const auto engine = std::make_unique<Engine>();
    CommandSession session;
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        dispatch_line(*engine, session, c.line);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.line;
        EXPECT_EQ(engine->table_mask(), c.main_mask) << c.line;
        EXPECT_EQ(engine->pawn_table_mask(), c.pawn_mask) << c.line;
    }
}

TEST(CommandLoop, CoresSetsTheThreadCountSilently) {
    const struct {
        const char* line;
        int threads;
    } cases[] = {
        {"cores 3\n", 3}, {"cores 0\n", 3}, {"cores x\n", 3},
        {"cores\n", 3},   {"cores 2\n", 2}, {"cores 99999999999\n", max_search_threads()},
        {"cores 1\n", 1},
    };
    const auto engine = std::make_unique<Engine>();
    CommandSession session;
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        dispatch_line(*engine, session, c.line);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.line;
        EXPECT_EQ(engine->threads(), c.threads) << c.line;
    }
}

TEST(CommandLoop, SetboardFenAndFlip) {
    const e2e::RunResult r = session(
        "setboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6\nfen\n"
        "setboard 4k3/8/8/3p4/8/8/8/4K3\nfen\n"  // fields left out keep the last values
        "flip\nfen\nquit\n");
    EXPECT_EQ(r.out,
              "4k3/8/8/3pP3/8/8/8/4K3 w - d6\n"
              "4k3/8/8/3p4/8/8/8/4K3 w - d6\n"
              "4k3/8/8/8/3P4/8/8/4K3 b - d3\n");
}

TEST(CommandLoop, SetboardRefusesPositionsOutsideTheModel) {
    const char* refused[] = {
        "8/8/8/8/8/8/8/4K3 w - -",                 // no black king
        "4k3/8/8/8/8/8/8/4K2K w - -",              // two white kings
        "4k3/8/8/8/8/7N/PPPPPPPP/KNNNNNNN w - -",  // sixteen other pieces
        "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -",       // nine pawns
        "3Pk3/8/8/8/8/8/8/4K3 w - -",              // pawn on the last rank
        "4k3/8/8/8/8/8/8/4K3/8 w - -",             // 72 squares
        "4k3/4R3/8/8/8/8/8/4K3 w - -",             // black, not to move, in check
        "4k3/8/8/8/8/8/8/4K2r b - -",              // white, not to move, in check
        "8/8/8/8/8/8/8/8 w - - 0 1",               // an interface parks its analyser
    };
    for (const char* fen : refused) {
        // The refused line must leave the earlier set-up standing.
        const e2e::RunResult r = session(
            std::string("setboard 4k3/8/8/8/8/8/8/R3K3 w Q -\nsetboard ") + fen + "\nfen\nquit\n");
        // The reply names the refused text, so an interface can tell it.
        EXPECT_EQ(r.out, std::string("tellusererror Illegal position: ") + fen +
                             "\n4k3/8/8/8/8/8/8/R3K3 w Q -\n")
            << fen;
    }
}

TEST(CommandLoop, SetboardDropsImpossibleRights) {
    const e2e::RunResult r = session(
        "setboard r3k3/8/8/8/8/8/8/4K2R w KQkq -\nfen\n"
        "setboard 4k3/8/8/4P3/8/8/8/4K3 w - d6\nfen\nquit\n");
    EXPECT_EQ(r.out, "r3k3/8/8/8/8/8/8/4K2R w Kq -\n4k3/8/8/4P3/8/8/8/4K3 w - -\n");
}

TEST(CommandLoop, ZobristAndDisplay) {
    const e2e::RunResult r = session(
        "zobrist\nsetboard 4k3/8/8/8/8/8/8/4K3 w - -\nzobrist\nflip\nflip\nzobrist\nquit\n");
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(r.out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const std::string& l : lines)
        EXPECT_EQ(l.find_first_not_of("0123456789"), std::string::npos) << l;
    EXPECT_NE(lines[0], lines[1]);
    EXPECT_EQ(lines[1], lines[2]);

    const e2e::RunResult drawn = session("display\nquit\n");
    EXPECT_EQ(drawn.out.substr(0, 5), "\n    ");
    EXPECT_NE(drawn.out.find("8 \xB1\xB1R\xB1\xB1\xB2\xB2N\xB2\xB2"), std::string::npos);
}

TEST(CommandLoop, SayModeDrawsTheBoardEveryTurn) {
    const e2e::RunResult r = session("say\nfen\nnosay\nfen\nquit\n");
    const std::string header =
        "\n    a    b    c    d    e    f    g    h               WHITE\tBLACK\n";
    const std::string fen = StartFen;
    size_t boards = 0;
    for (size_t at = r.out.find(header); at != std::string::npos; at = r.out.find(header, at + 1))
        ++boards;
    EXPECT_EQ(boards, 2u);  // before the turns that read "fen" and "nosay"
    EXPECT_EQ(r.out.find(header), 0u);
    EXPECT_LT(r.out.find(fen), r.out.rfind(header));
    EXPECT_EQ(r.out.substr(r.out.size() - fen.size()), fen);
}

}  // namespace
