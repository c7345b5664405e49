#include "xboard/protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/queries.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"
#include "movegen/generate.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"
#include "tools/match/engine_process.h"
#include "tools/match/referee.h"
#include "xboard/command_loop.h"
#include "xboard/engine_moves.h"

namespace {

// Small tables start fast; a default.ini keeps its complaint out of the transcript.
e2e::RunResult run_xboard(const std::string& input) {
    return e2e::run_with_files({{"default.ini", "main_hash 65535\npawn_hash 4095\n"}}, {"xboard"},
                               input);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool has_line(const std::string& out, const std::string& line) {
    for (const std::string& l : lines_of(out))
        if (l == line) return true;
    return false;
}

std::string fen_line(const std::string& out) {
    const std::vector<std::string> lines = lines_of(out);
    return lines.empty() ? "" : lines.back();
}

TEST(ProtocolTranscript, GreetingAndFeatures) {
    e2e::RunResult r = run_xboard("xboard\nprotover 2\n");
    EXPECT_EQ(r.out,
              "feature done=0\n\n"
              "feature setboard=1\nfeature reuse=0\nfeature colors=1\nfeature pause=0\n"
              "feature sigint=0\nfeature sigterm=0\nfeature time=1\nfeature analyze=1\n"
              "feature ping=1\nfeature myname=\"ZAR 1.0\"\nfeature memory=1\n"
              "feature smp=1\n"
              "feature variants=\"normal,fischerandom\"\n"
              "feature option=\"OwnBook -check 1\"\n"
              "feature option=\"BookFile -file \"\n"
              "feature option=\"BookBestMove -check 0\"\n"
              "feature option=\"BookDepth -spin 20 1 255\"\n"
              "feature option=\"BookMinWeight -spin 1 0 65535\"\n"
              "feature option=\"Move Overhead -spin 50 0 5000\"\n"
              "feature option=\"Personality -file \"\n"
              "feature option=\"Tables -file \"\n"
              "feature option=\"MultiPV -spin 1 1 256\"\n"
              "feature option=\"UCI_LimitStrength -check 0\"\n"
              "feature option=\"UCI_Elo -spin 2000 800 2000\"\n"
              "feature option=\"Skill Level -spin 20 0 20\"\n"
              "feature option=\"Classic Search -check 0\"\n"
              "feature done=1\n");
    EXPECT_EQ(r.exit_code, 0);
}

TEST(ProtocolTranscript, NewGoPlaysABookMove) {
    e2e::RunResult r = run_xboard("xboard\nnew\ngo\n");
    const std::set<std::string> first_moves = {"move e2e4", "move d2d4", "move g1f3",
                                               "move c2c4", "move b2b4", "move f2f4"};
    bool found = false;
    for (const std::string& l : lines_of(r.out)) found = found || first_moves.count(l) > 0;
    EXPECT_TRUE(found) << r.out;
}

TEST(ProtocolTranscript, EngineMatesAndAnnounces) {
    // Ra8 mates at once.
    e2e::RunResult r = run_xboard("xboard\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\ngo\n");
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[lines.size() - 2], "move a1a8");
    EXPECT_EQ(lines.back(), "1-0 {White mates}");
}

TEST(ProtocolTranscript, BlackMatesAndAnnounces) {
    e2e::RunResult r = run_xboard("xboard\nsetboard r5k1/8/8/8/8/8/5PPP/6K1 b - -\ngo\n");
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[lines.size() - 2], "move a8a1");
    EXPECT_EQ(lines.back(), "0-1 {Black mates}");
}

TEST(ProtocolTranscript, StalemateWithTheEngineToMove) {
    e2e::RunResult r = run_xboard("xboard\nsetboard 7k/5Q2/6K1/8/8/8/8/8 b - -\ngo\nfen\n");
    EXPECT_TRUE(has_line(r.out, "1/2-1/2 {Stalemate}")) << r.out;
    EXPECT_EQ(r.out.find("move "), std::string::npos);
}

TEST(ProtocolTranscript, MatedSideToMoveGetsTheResult) {
    // White has been mated by the user's move; the engine, asked to move, reports it.
    e2e::RunResult r = run_xboard("xboard\nsetboard R5k1/5ppp/8/8/8/8/8/6K1 b - -\ngo\n");
    EXPECT_TRUE(has_line(r.out, "1-0 {White mates}")) << r.out;
}

TEST(ProtocolTranscript, WhiteAndBlackComplementTheKey) {
    e2e::RunResult r = run_xboard("zobrist\nwhite\nzobrist\nblack\nzobrist\nwhite\nzobrist\n");
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    const unsigned long long k = std::stoull(lines[0]);
    EXPECT_EQ(std::stoull(lines[1]), k);   // white already to move
    EXPECT_EQ(std::stoull(lines[2]), ~k);  // black to move: complemented
    EXPECT_EQ(std::stoull(lines[3]), k);
}

TEST(ProtocolTranscript, UndoAndRemoveAtTheirBoundaries) {
    struct Case {
        const char* input;
        const char* fen;
    };
    const Case cases[] = {
        {"undo\nfen\n", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"e2e4\nremove\nfen\n", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
        {"e2e4\nundo\nfen\n", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"e2e4\ne7e5\nremove\nfen\n", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"e2e4\ne7e5\nundo\nfen\n", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
    };
    for (const Case& c : cases) {
        e2e::RunResult r = run_xboard(c.input);
        EXPECT_EQ(fen_line(r.out), c.fen) << c.input;
    }
}

TEST(ProtocolTranscript, ExitUnderAGuiKeepsTheEngine) {
    e2e::RunResult gui = run_xboard("xboard\nexit\nfen\n");
    EXPECT_TRUE(has_line(gui.out, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"))
        << gui.out;
    e2e::RunResult console = run_xboard("exit\nfen\n");
    EXPECT_EQ(console.out, "");
    EXPECT_EQ(console.exit_code, 0);
}

TEST(ProtocolTranscript, RepetitionByTheEnginesForcedMoves) {
    // Black's king has one move each time (a8-a7-a8), the user shuffles the rook.
    e2e::RunResult r =
        run_xboard("xboard\nsetboard k7/8/2K5/2N5/8/8/8/1R6 b - -\ngo\nb1b2\nb2b1\nb1b2\nb2b1\n");
    std::vector<std::string> moves;
    for (const std::string& l : lines_of(r.out))
        if (l.rfind("move ", 0) == 0) moves.push_back(l);
    EXPECT_EQ(moves, (std::vector<std::string>{"move a8a7", "move a7a8", "move a8a7", "move a7a8",
                                               "move a8a7"}))
        << r.out;
    EXPECT_EQ(lines_of(r.out).back(), "1/2-1/2 {Draw by repetition}") << r.out;
}

TEST(ProtocolTranscript, FiftyMoveRuleAfterTheEnginesMove) {
    // 99 quiet half-moves that never repeat a position, then the engine's
    // hundredth: White's king and rook have nothing to capture.
    match::Referee game("8/8/8/3k4/8/8/8/R3K3 b - -");
    std::set<std::string> seen = {game.fen()};
    std::string input = "xboard\nforce\nsetboard 8/8/8/3k4/8/8/8/R3K3 b - -\n";
    for (int plyno = 0; plyno < 99; ++plyno) {
        std::vector<match::Referee::MoveInfo> options;
        for (const auto& m : game.legal_details())
            if (m.kind != Capture && !m.gives_check && !seen.count(m.fen_after))
                options.push_back(m);
        ASSERT_FALSE(options.empty()) << plyno;
        const auto& m = options[(plyno * 7 + 3) % options.size()];
        ASSERT_TRUE(game.play(m.text));
        ASSERT_EQ(game.status(), match::Referee::Status::Ongoing);
        seen.insert(game.fen());
        input += m.text + "\n";
    }
    ASSERT_EQ(game.halfmove_clock(), 99);
    input += "sd 2\ngo\n";
    e2e::RunResult r = run_xboard(input);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[lines.size() - 2].rfind("move ", 0), 0u) << r.out;
    EXPECT_EQ(lines.back(), "1/2-1/2 {Draw by 50 move rule}") << r.out;
}

// Each case: the input and the lines that must come in that order (whole
// lines, regular expressions); with exact, no other line may come.
TEST(ProtocolTranscript, GuiConveniencesAndMends) {
    struct Case {
        const char* name;
        const char* input;
        std::vector<std::string> lines;
        bool exact;
    };
    const std::string greeting = "feature done=0";
    const Case cases[] = {
        {"a mate in one in the protocol's form",
         "xboard\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\nsd 3\ngo\n",
         {R"( *\d+ +100001 +\d+ +\d+ +Ra8#)", "move a1a8", "1-0 \\{White mates\\}"},
         false},
        {"mated in one in the protocol's form",
         "xboard\nsetboard 7k/8/8/8/8/1r6/r7/7K w - -\nsd 3\ngo\n",
         {R"( *\d+ +-100001 +\d+ +\d+ +Kg1 Rb1#)", "move h1g1"},
         false},
        {"the console keeps the engine's own mate score",
         "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\nsd 3\ngo\n",
         {R"( *\d+ +9999 +\d+ +\d+ +Ra8#)"},
         false},
        {"castling in the thinking output",
         "xboard\nsetboard 4rkr1/4p1p1/8/8/8/8/8/4K2R w K -\nsd 3\ngo\n",
         {R"( *\d+ +100001 +\d+ +\d+ +O-O#)", "move e1g1"},
         false},
        {"pong once everything before it is done",
         "xboard\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - -\nping 1\nsd 2\ngo\nping 2\nfen\nping 3\n",
         {greeting, "", "pong 1", "move [a-h][1-8][a-h][1-8]", "pong 2", "4k3/8/8/8/8/8/.* b - -",
          "pong 3"},
         false},
        {"the protocol's notices get no reply",
         "xboard\naccepted ping\nrejected ics\nresult 1-0 {White mates}\ndraw\nname Fairy-Max\n"
         "rating 2100 1800\nics -\ncomputer\nhard\neasy\nbogus\n",
         {greeting, "", "unkown command"},
         true},
        {"memory resizes without a reply",
         "xboard\nmemory 1\nmemory 64\nmemory\nmemory 0\nping 9\n",
         {greeting, "", "pong 9"},
         true},
        {"a loaded half-move clock of 99: the engine's move draws",
         "xboard\nsetboard 8/8/8/4k3/8/8/8/R3K3 w - - 99 1\nsd 2\ngo\n",
         {"move [a-h][1-8][a-h][1-8]", "1/2-1/2 \\{Draw by 50 move rule\\}"},
         false},
    };
    for (const Case& c : cases) {
        const e2e::RunResult r = run_xboard(c.input);
        size_t next = 0;
        for (const std::string& line : lines_of(r.out)) {
            if (next < c.lines.size() && std::regex_match(line, std::regex(c.lines[next])))
                ++next;
            else
                EXPECT_FALSE(c.exact) << c.name << ": unexpected line " << line;
        }
        EXPECT_EQ(next, c.lines.size())
            << c.name << ": missing " << (next < c.lines.size() ? c.lines[next] : "") << "\n"
            << r.out;
    }
}

#ifdef ZAR_BINARY
// A middlegame position out of the book.
constexpr const char* middlegame =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

TEST(ProtocolDialogue, WithoutATimeCommandTheEngineThinksASecond) {
    // The depth reached in a second depends on the machine and its load, so
    // the test asks for the second itself: the old default of 60 microseconds
    // answered at once from depth 1. A loaded sanitizer build may finish
    // only the first iteration in that second, so one iteration is enough.
    const auto start = std::chrono::steady_clock::now();
    // The input stays open until the move: its end would end the search.
    e2e::TempDir dir;
    dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    e2e::RunResult r = e2e::run_in(
        dir, {"xboard"}, std::string("xboard\nsetboard ") + middlegame + "\ngo\n", 20, "move ");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int deepest = 0;
    for (const std::string& l : lines_of(r.out))
        if (!l.empty() && l[0] == ' ') deepest = std::max(deepest, std::atoi(l.c_str()));
    EXPECT_GE(seconds, 0.8) << r.out;
    EXPECT_GE(deepest, 1) << r.out;
    EXPECT_TRUE(has_line(r.out, "move " + lines_of(r.out).back().substr(5))) << r.out;
}

TEST(ProtocolDialogue, HintUnderAFiveMinuteClockAnswersAtOnce) {
    e2e::TempDir dir;
    dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    match::EngineProcess engine(ZAR_BINARY, dir.path(), {"xboard"});
    for (const std::string line :
         {"xboard", "new", "force", "level 40 5 0", "time 30000", "otim 30000"})
        engine.send(line);
    engine.send(std::string("setboard ") + middlegame);
    const auto asked = match::EngineProcess::Clock::now();
    engine.send("hint");
    const auto hint =
        engine.read_until([](const std::string& l) { return l.rfind("Hint: ", 0) == 0; },
                          std::chrono::milliseconds(5000));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        match::EngineProcess::Clock::now() - asked)
                        .count();
    ASSERT_TRUE(hint.has_value());
    EXPECT_LT(ms, 1500);
    EXPECT_TRUE(std::regex_match(*hint, std::regex("Hint: [a-h][1-8][a-h][1-8]"))) << *hint;
}
#endif

TEST(ProtocolTranscript, UnderPromotionIsAnnouncedWithItsLetter) {
    Move m = build_move(0x14, 0x04, PromoteKnight);
    char text[8];
    announced_move_text(game.position, m, text);
    EXPECT_STREQ(text, "e7e8n");
    m = build_move(0x14, 0x03, CapturePromoteQueen);
    announced_move_text(game.position, m, text);
    EXPECT_STREQ(text, "e7d8q");
    m = build_move(0x64, 0x44, PawnDoublePush);
    announced_move_text(game.position, m, text);
    EXPECT_STREQ(text, "e2e4");
}

// Each test plays on an engine of its own, searching to depth 3 without a
// book and reading no input.
class EngineTurnTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ensure_tables();
        command_sd(engine.time_control(), "sd 3");
        engine.set_watch_input(false);
        game.report->quiet = true;
        engine.set_book_enabled(false);
    }
    void TearDown() override { game.report->quiet = false; }
    std::string turn() {
        engine.set_engine_side(game.position.side_to_move);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(engine_turn(engine, session));
        return testing::internal::GetCapturedStdout();
    }
    void play(const char* text) {
        Move m;
        ASSERT_TRUE(parse_move(game.position, game.worker.move_stack, text, m)) << text;
        ASSERT_TRUE(make_move(game.position, m));
        game.position.ply = 1;
        generate_moves(game.position, game.worker.move_stack, game.worker.history);
    }

    const std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
    Engine& engine = *engine_;
    CommandSession session;
    Game& game = engine.game_to_search();
};

TEST_F(EngineTurnTest, FiftyMoveRuleAfterTheEnginesMove) {
    start_position(game.position, game.worker, "8/8/8/4k3/8/8/8/R3K3 w - -");
    game.position.halfmove_clock = 99;
    const std::string out = turn();
    EXPECT_TRUE(has_line(out, "1/2-1/2 {Draw by 50 move rule}")) << out;
    EXPECT_EQ(engine.engine_side(), 6);
}

TEST_F(EngineTurnTest, RepetitionIsFoundOnTheThirdOccurrence) {
    start_position(game.position, game.worker, start_fen);
    const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"};
    for (const char* m : moves) {
        play(m);
        EXPECT_FALSE(third_repetition(game.position)) << m;
    }
    play("f6g8");
    EXPECT_TRUE(third_repetition(game.position));
}

TEST_F(EngineTurnTest, NoResignationOrDrawOfferWithoutTheOpponentsClock) {
    // Black is a queen and a rook down: the score is far below -700.
    start_position(game.position, game.worker, "4k3/8/8/8/8/8/3QR3/4K3 b - -");
    const std::string out = turn();
    EXPECT_EQ(out.find("resigns"), std::string::npos) << out;
    EXPECT_EQ(out.find("offer draw"), std::string::npos) << out;
    EXPECT_EQ(out.rfind("move ", 0), 0u) << out;
}

TEST_F(EngineTurnTest, ResignsWhenLostAndTheOpponentHasTime) {
    start_position(game.position, game.worker, "4k3/8/8/8/8/8/3QR3/4K3 b - -");
    command_otim(engine.time_control(), "otim 100000");
    const std::string out = turn();
    EXPECT_EQ(out, "1-0 {Black resigns}\n");
    EXPECT_EQ(engine.engine_side(), 6);
}

}  // namespace

namespace {

// Fischer random chess under XBoard: castling goes both ways as O-O and
// O-O-O, and comes in as the king taking its own rook too; "new" is
// standard chess again.
TEST(ProtocolTranscript, FischerRandomCastling) {
    const std::string setup = "xboard\nprotover 2\nnew\nvariant fischerandom\n";
    const struct {
        const char* input;
        const char* last_lines;  // what the transcript ends with
    } cases[] = {
        // Castling short is the only mate: the rook comes from h1 to f1, the king stays.
        {"setboard 4rkr1/4p1p1/8/8/8/8/8/6KR w K - 0 1\ngo\n", "move O-O\n1-0 {White mates}\n"},
        {"setboard 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 1\nforce\nO-O-O\ng8h8\nfen\n",
         "1r3rk1/pppppppp/8/8/8/8/PPPPPPPP/2KR3R w - -\n"},
        {"setboard 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1\nforce\ng1b1\nO-O\nfen\n",
         "1r3rk1/pppppppp/8/8/8/8/PPPPPPPP/2KR3R w - -\n"},
        {"setboard 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 1\nfen shredder\n",
         "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb -\n"},
        {"new\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\ne1g1\nfen\n",
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -\n"},
    };
    for (const auto& c : cases) {
        e2e::RunResult r = run_xboard(setup + c.input);
        const std::string tail = c.last_lines;
        ASSERT_GE(r.out.size(), tail.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << c.input << r.out;
    }
}

}  // namespace
