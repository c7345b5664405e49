// UCI mode: the position and option commands carried out in this process,
// and dialogues with the zar program in UCI mode (the handshake, every kind
// of "go", stop, isready during a search, pondering, games without a move,
// mate scores and bad input).
#include "uci/uci.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/fen.h"
#include "engine/game.h"
#include "search/hash_table.h"
#include "search/threads.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"
#include "tools/match/engine_process.h"
#include "tools/match/referee.h"
#include "xboard/command_loop.h"

namespace {

using Millis = std::chrono::milliseconds;

// ---- In this process ---------------------------------------------------------

std::string game_fen() {
    char text[FenTextSize];
    write_fen(game.position, text);
    return text;
}

// Runs the lines of a session from its start; the output is thrown away.
void run_session(const std::vector<std::string>& lines) {
    ensure_tables();
    testing::internal::CaptureStdout();
    start_uci_session(test_engine(), test_uci_session(), false);
    for (const std::string& l : lines) uci_dispatch_line(test_engine(), test_uci_session(), l);
    testing::internal::GetCapturedStdout();
}

struct PositionCase {
    const char* name;
    std::vector<std::string> lines;
    const char* fen;  // the game position afterwards
};

const char* const AfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";

const PositionCase position_cases[] = {
    {"start position", {"position startpos"}, StartFen},
    {"moves from the start", {"position startpos moves e2e4"}, AfterE4},
    {"castling both ways as the king's move",
     {"position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1 moves e1g1 e8c8"},
     "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w - -"},
    {"en passant",
     {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6"},
     "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq -"},
    {"promotions, upper and lower case",
     {"position fen 8/P6k/8/8/8/8/p6K/8 w - - 0 1 moves a7a8n a2a1Q"},
     "N7/7k/8/8/8/8/7K/q7 w - -"},
    {"a four-field FEN", {"position fen 7k/8/8/8/8/8/8/K7 b - -"}, "7k/8/8/8/8/8/8/K7 b - -"},
    {"unknown words before the command are passed over",
     {"joho position startpos moves e2e4"},
     AfterE4},
    {"an illegal move keeps the last good position",
     {"position startpos moves e2e4", "position startpos moves e2e4 e7e5 e1e3"},
     AfterE4},
    {"a promotion without its letter is illegal",
     {"position startpos moves e2e4", "position fen 8/P6k/8/8/8/8/8/7K w - - 0 1 moves a7a8"},
     AfterE4},
    {"a letter on a move that promotes nothing is illegal",
     {"position startpos moves e2e4", "position startpos moves e2e4q"},
     AfterE4},
    {"a FEN with a rank too long",
     {"position startpos moves e2e4",
      "position fen rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
     AfterE4},
    {"a FEN without a king",
     {"position startpos moves e2e4", "position fen 8/8/8/8/8/8/8/K7 w - - 0 1"},
     AfterE4},
    {"a FEN whose side not to move is in check",
     {"position startpos moves e2e4", "position fen 7k/8/8/8/8/8/8/K6R w - - 0 1"},
     AfterE4},
    {"a FEN of bad fields",
     {"position startpos moves e2e4", "position fen 7k/8/8/8/8/8/8/K7 x KQkq e9 -1 1"},
     AfterE4},
    {"neither startpos nor fen", {"position startpos moves e2e4", "position moves e2e4"}, AfterE4},
};

class UciPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(UciPosition, SetsTheGamePosition) {
    run_session(GetParam().lines);
    EXPECT_EQ(game_fen(), GetParam().fen);
    EXPECT_EQ(game.position.ply, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UciPosition, testing::ValuesIn(position_cases),
                         [](const testing::TestParamInfo<PositionCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(UciPosition, GamesLongerThanTheRecordKeepWhatRepetitionsNeed) {
    // Knights out and back 150 times, a pawn move, and eleven times more: the
    // record, full on the way, still holds everything since the pawn move.
    std::string rounds;
    for (int i = 0; i < 150; ++i) rounds += " g1f3 g8f6 f3g1 f6g8";
    std::string line = "position startpos moves" + rounds + " e2e4";
    for (int i = 0; i < 11; ++i) line += " g8f6 g1f3 f6g8 f3g1";
    run_session({line});
    EXPECT_EQ(game_fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(game.position.halfmove_clock, 44);
    EXPECT_EQ(game.position.undo_count, 45);

    // 800 half-moves without one: the fifty-move draw stands.
    run_session({"position startpos moves" + rounds + rounds.substr(0, rounds.size() / 3 * 1)});
    EXPECT_EQ(game_fen(), StartFen);
    EXPECT_LT(game.position.undo_count, GameRecordLimit);
    EXPECT_GE(game.position.halfmove_clock, game.position.fifty_limit);
}

TEST(UciOptions, HashSizesTheTableAndBadValuesChangeNothing) {
    run_session({"setoption name Hash value 1"});
    EXPECT_EQ(game.table.mask, 65535u);  // 1 MB of 16-byte entries
    run_session({"setoption name Hash value 2", "setoption name hash value 0",
                 "setoption name Hash value x", "setoption name Hash",
                 "setoption name Hash value 3"});
    EXPECT_EQ(game.table.mask, 131071u);  // 3 MB holds 2 MB of a power of two
    run_session(
        {"setoption name Move Overhead value 120", "setoption name Move Overhead value -1"});
    EXPECT_EQ(test_engine().move_overhead(), 120 * ClockUnitsPerMilli);
    run_session({"setoption name OwnBook value false", "setoption name OwnBook value maybe"});
    EXPECT_FALSE(test_engine().book_enabled());
    run_session({"setoption name Threads value 3", "setoption name Threads value 0"});
    EXPECT_EQ(game.threads.threads(), 3);
    run_session({"setoption name Threads value 1"});
    EXPECT_EQ(game.threads.threads(), 1);
}

TEST(UciOptions, LinesAndLevelsTakeValuesInRangeOnly) {
    run_session({"setoption name MultiPV value 5", "setoption name MultiPV value 0",
                 "setoption name MultiPV value 257", "setoption name UCI_LimitStrength value true",
                 "setoption name UCI_Elo value 1500", "setoption name UCI_Elo value 799",
                 "setoption name UCI_Elo value 2001", "setoption name Skill Level value 7",
                 "setoption name Skill Level value 21", "setoption name skill level value -1",
                 "setoption name Classic Search value true"});
    EXPECT_TRUE(game.search.classic);
    EXPECT_FALSE(game.search.selective);
    EXPECT_EQ(game.multipv, 5);
    EXPECT_TRUE(game.strength.limit);
    EXPECT_EQ(game.strength.elo, 1500);
    EXPECT_EQ(game.strength.skill, 7);
    // A new session starts at full strength with one line.
    run_session({});
    EXPECT_EQ(game.multipv, 1);
    EXPECT_FALSE(is_weakened(game.strength));
    EXPECT_FALSE(game.search.classic);
    EXPECT_TRUE(game.search.selective);
}

TEST(UciOptions, OneTableListsEveryOption) {
    std::vector<std::string> names;
    for (const Option& o : test_engine().options().all()) names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Hash", "Clear Hash", "OwnBook", "BookFile", "BookBestMove", "BookDepth",
                         "BookMinWeight", "Ponder", "Move Overhead", "Threads", "Personality",
                         "Tables", "UCI_Chess960", "MultiPV", "UCI_LimitStrength", "UCI_Elo",
                         "Skill Level", "Classic Search", "UCI_ShowWDL"}));
}

#ifdef ZAR_BINARY

// ---- Dialogues with the program ------------------------------------------------

using match::EngineProcess;

// A sanitizer build runs several times slower between its clock tests, so
// its wall time says nothing about the allocation.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool wall_time_checked = false;
#else
constexpr bool wall_time_checked = true;
#endif

const std::regex info_line(
    R"(info depth \d+ seldepth \d+( multipv \d+)? score (cp -?\d+|mate -?\d+)( wdl \d+ \d+ \d+)?( lowerbound| upperbound)? nodes \d+ nps \d+ time \d+ hashfull \d+( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?)");
const std::regex bestmove_line(
    R"(bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)( ponder [a-h][1-8][a-h][1-8][qrbn]?)?)");

// Every line UCI mode may write.
// What a search says about once a second between its iteration lines.
const std::regex progress_line(
    R"(info nodes \d+ nps \d+ time \d+ hashfull \d+|)"
    R"(info depth \d+ currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber \d+)");

bool is_uci_line(const std::string& l) {
    return std::regex_match(l, info_line) || std::regex_match(l, bestmove_line) || l == "readyok" ||
           l == "uciok" || l.rfind("info string ", 0) == 0 || l.rfind("id ", 0) == 0 ||
           l.rfind("option name ", 0) == 0 || l == "info depth 0 score mate 0" ||
           l == "info depth 0 score cp 0" || std::regex_match(l, progress_line);
}

int depth_of(const std::string& l) {
    std::smatch m;
    // An iteration's line: a root move's progress line names a depth not done yet.
    static const std::regex depth(R"(info depth (\d+) (?!currmove ).*)");
    return std::regex_match(l, m, depth) ? std::stoi(m[1]) : 0;
}

std::string field_after(const std::string& l, const std::string& word) {
    const auto at = l.find(" " + word + " ");
    if (at == std::string::npos) return "";
    const auto start = at + word.size() + 2;
    return l.substr(start, l.find(' ', start) - start);
}

std::string score_of(const std::string& l) {
    const auto at = l.find(" score ");
    if (at == std::string::npos) return "";
    const auto start = at + 7;
    const auto space = l.find(' ', l.find(' ', start) + 1);
    return l.substr(start, space - start);
}

// The moves of an info line's pv.
std::vector<std::string> pv_of(const std::string& l) {
    std::vector<std::string> moves;
    const auto at = l.find(" pv ");
    if (at == std::string::npos) return moves;
    std::string rest = l.substr(at + 4);
    for (size_t i = 0; i < rest.size();) {
        const size_t space = rest.find(' ', i);
        moves.push_back(rest.substr(i, space == std::string::npos ? std::string::npos : space - i));
        if (space == std::string::npos) break;
        i = space + 1;
    }
    return moves;
}

class UciDialogue : public testing::Test {
   protected:
    void start(const std::vector<std::string>& args = {"uci"}) {
        engine = std::make_unique<EngineProcess>(ZAR_BINARY, dir.path(), args);
    }
    void SetUp() override {
        dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
        start();
        send("uci");
        ASSERT_TRUE(read_until("uciok"));
        // Searches from the first move: the book would answer timed searches at once.
        send("setoption name OwnBook value false");
        send("setoption name Hash value 16");
    }
    void TearDown() override {
        if (!engine) return;
        send("quit");
        const auto code = engine->wait_exit(Millis(10000));
        EXPECT_TRUE(code.has_value()) << "no exit after quit";
        if (code) {
            EXPECT_EQ(*code, 0);
        }
        const std::string& err = engine->error_text();
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
        EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
        for (const std::string& l : seen) EXPECT_TRUE(is_uci_line(l)) << "not a UCI line: " << l;
    }

    void send(const std::string& line) { engine->send(line); }
    std::optional<std::string> read_until(const std::function<bool(const std::string&)>& done,
                                          int ms = 20000) {
        return engine->read_until(done, Millis(ms), &seen);
    }
    std::optional<std::string> read_until(const std::string& exact, int ms = 20000) {
        return read_until([exact](const std::string& l) { return l == exact; }, ms);
    }
    std::optional<std::string> read_bestmove(int ms = 30000) {
        return read_until([](const std::string& l) { return l.rfind("bestmove", 0) == 0; }, ms);
    }
    // Lines arriving in the next ms milliseconds.
    std::vector<std::string> read_for(int ms) {
        std::vector<std::string> lines = engine->read_for(Millis(ms), Millis(ms));
        seen.insert(seen.end(), lines.begin(), lines.end());
        return lines;
    }
    std::vector<std::string> since(size_t from) const {
        return std::vector<std::string>(seen.begin() + static_cast<long>(from), seen.end());
    }

    e2e::TempDir dir;
    std::unique_ptr<EngineProcess> engine;
    std::vector<std::string> seen;
};

TEST_F(UciDialogue, HandshakeNamesTheEngineAndItsOptions) {
    const std::vector<std::string> expected = {
        "id name ZAR 1.0",
        "id author the ZAR developers",
        "option name Hash type spin default 64 min 1 max *",
        "option name Clear Hash type button",
        "option name OwnBook type check default true",
        "option name BookFile type string default <empty>",
        "option name BookBestMove type check default false",
        "option name BookDepth type spin default 20 min 1 max 255",
        "option name BookMinWeight type spin default 1 min 0 max 65535",
        "option name Ponder type check default false",
        "option name Move Overhead type spin default 50 min 0 max 5000",
        "option name Threads type spin default 1 min 1 max *",
        "option name Personality type string default <empty>",
        "option name Tables type string default <empty>",
        "option name UCI_Chess960 type check default false",
        "option name MultiPV type spin default 1 min 1 max 256",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 2000 min 800 max 2000",
        "option name Skill Level type spin default 20 min 0 max 20",
        "option name Classic Search type check default false",
        "option name UCI_ShowWDL type check default false",
        "uciok",
    };
    ASSERT_GE(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& e = expected[i];
        if (e.back() == '*')
            EXPECT_EQ(seen[i].rfind(e.substr(0, e.size() - 1), 0), 0u) << seen[i];
        else
            EXPECT_EQ(seen[i], e);
    }
    send("isready");
    EXPECT_TRUE(read_until("readyok", 2000));
}

TEST_F(UciDialogue, TheConsoleLineUciSwitchesForGood) {
    engine.reset();
    seen.clear();
    start({});
    send("uci");
    ASSERT_TRUE(read_until("uciok"));
    EXPECT_EQ(seen.front(), "ZAR 1.0");  // the console's banner came first
    seen.erase(seen.begin(), std::find(seen.begin(), seen.end(), "id name ZAR 1.0"));
    // Console and XBoard commands mean nothing now, and get no answer.
    for (const char* line : {"display", "xboard", "new", "e2e4", "help"}) send(line);
    send("isready");
    ASSERT_TRUE(read_until("readyok", 2000));
    // id name, id author, nineteen options, uciok, readyok.
    EXPECT_EQ(seen.size(), 23u) << seen.back();
}

// One search: the position, the go line and what its output must show.
struct GoCase {
    const char* name;
    const char* position;  // after "position "
    const char* go;
    int within_ms;  // wall time from go to bestmove, 0: not checked
    std::function<void(const std::vector<std::string>& lines, const std::string& best)> check;
};

const char* const MateInTwo = "fen k7/8/1K6/8/8/8/8/1R6 w - - 0 1";
const char* const MateInOne = "fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
const char* const MatedInOne = "fen k7/8/1K6/8/8/8/8/7R b - - 0 1";

std::vector<std::string> infos(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (std::regex_match(l, info_line)) out.push_back(l);
    return out;
}

int deepest(const std::vector<std::string>& lines) {
    int d = 0;
    for (const std::string& l : lines) d = std::max(d, depth_of(l));
    return d;
}

const GoCase go_cases[] = {
    {"depth", "startpos moves e2e4 e7e5", "go depth 5", 0,
     [](const std::vector<std::string>& lines, const std::string&) {
         EXPECT_EQ(deepest(lines), 5);
     }},
    {"nodes", "startpos moves d2d4 d7d5", "go nodes 20000", 0,
     [](const std::vector<std::string>& lines, const std::string&) {
         const auto i = infos(lines);
         ASSERT_FALSE(i.empty());
         EXPECT_LT(std::stoll(field_after(i.back(), "nodes")), 22000);
     }},
    {"movetime", "startpos moves e2e4 c7c5", "go movetime 400", 1000, nullptr},
    {"sudden death with increment", "startpos moves g1f3",
     "go wtime 3000 btime 3000 winc 100 binc 100", 3000, nullptr},
    {"the last move before the control", "startpos", "go wtime 700 btime 60000 movestogo 1", 700,
     nullptr},
    {"black's clock", "startpos moves e2e4", "go wtime 60000 btime 700 movestogo 3", 700, nullptr},
    {"depth and movetime, the first to end", "startpos", "go depth 40 movetime 300", 900, nullptr},
    {"mate in two", MateInTwo, "go mate 2", 0,
     [](const std::vector<std::string>& lines, const std::string&) {
         const auto i = infos(lines);
         ASSERT_FALSE(i.empty());
         EXPECT_EQ(score_of(i.back()), "mate 2");
     }},
    {"mated in one", MatedInOne, "go depth 4", 0,
     [](const std::vector<std::string>& lines, const std::string& best) {
         EXPECT_EQ(score_of(infos(lines).back()), "mate -1");
         EXPECT_EQ(best, "bestmove a8b8 ponder h1h8");
     }},
    {"a search without limits ends on its own mate", MateInOne, "go", 0,
     [](const std::vector<std::string>& lines, const std::string& best) {
         EXPECT_EQ(score_of(infos(lines).back()), "mate 1");
         EXPECT_EQ(best, "bestmove a1a8");
     }},
    {"searchmoves", "startpos", "go depth 4 searchmoves a2a3 h2h3", 0,
     [](const std::vector<std::string>& lines, const std::string& best) {
         EXPECT_TRUE(best.rfind("bestmove a2a3", 0) == 0 || best.rfind("bestmove h2h3", 0) == 0)
             << best;
         for (const std::string& l : infos(lines)) {
             const auto pv = pv_of(l);
             if (!pv.empty()) {
                 EXPECT_TRUE(pv[0] == "a2a3" || pv[0] == "h2h3") << l;
             }
         }
     }},
    {"mate on the board", "fen 8/8/8/8/8/5k2/8/5K1q w - - 0 1", "go depth 3", 0,
     [](const std::vector<std::string>& lines, const std::string& best) {
         EXPECT_EQ(best, "bestmove 0000");
         EXPECT_NE(std::find(lines.begin(), lines.end(), "info depth 0 score mate 0"), lines.end());
     }},
    {"stalemate on the board", "fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go wtime 1000 btime 1000", 0,
     [](const std::vector<std::string>& lines, const std::string& best) {
         EXPECT_EQ(best, "bestmove 0000");
         EXPECT_NE(std::find(lines.begin(), lines.end(), "info depth 0 score cp 0"), lines.end());
     }},
};

class UciGo : public UciDialogue, public testing::WithParamInterface<GoCase> {};

// Every info line's pv is a legal line from the position, and the answer is
// a legal move (or none only when there is none).
TEST_P(UciGo, AnswersWithALegalMoveAndLegalLines) {
    const GoCase& c = GetParam();
    send(std::string("position ") + c.position);
    const size_t from = seen.size();
    const auto started = EngineProcess::Clock::now();
    send(c.go);
    const auto best = read_bestmove();
    ASSERT_TRUE(best) << "no bestmove";
    const long used =
        std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - started).count();
    if (wall_time_checked && c.within_ms > 0) {
        EXPECT_LT(used, c.within_ms);
    }

    const std::string pos = c.position;
    std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    std::vector<std::string> moves;
    if (pos.rfind("fen ", 0) == 0) {
        // The first four fields.
        std::string f = pos.substr(4);
        size_t cut = 0;
        for (int spaces = 0; cut < f.size(); ++cut)
            if (f[cut] == ' ' && ++spaces == 4) break;
        fen = f.substr(0, cut);
    } else if (pos.find(" moves ") != std::string::npos) {
        moves = pv_of(" pv " + pos.substr(pos.find(" moves ") + 7));
    }
    match::Referee referee(fen);
    for (const std::string& m : moves) ASSERT_TRUE(referee.play(m)) << m;
    const std::vector<std::string> lines = since(from);
    for (const std::string& l : infos(lines)) {
        match::Referee line(referee.fen());
        for (const std::string& m : pv_of(l))
            ASSERT_TRUE(line.play(m)) << "illegal " << m << " in " << l;
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_match(*best, m, bestmove_line)) << *best;
    if (m[1] == "0000") {
        EXPECT_TRUE(referee.legal_moves().empty());
    } else {
        match::Referee after(referee.fen());
        ASSERT_TRUE(after.play(m[1])) << *best;
        if (m[2].matched) {
            EXPECT_TRUE(after.play(m[2].str().substr(8))) << *best;
        }
    }
    if (c.check) c.check(lines, *best);
}

INSTANTIATE_TEST_SUITE_P(Cases, UciGo, testing::ValuesIn(go_cases),
                         [](const testing::TestParamInfo<GoCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(UciDialogue, InfiniteAnswersIsreadyAndWaitsForStopEvenAfterAMate) {
    send("position startpos moves e2e4");
    send("go infinite");
    ASSERT_TRUE(read_until([](const std::string& l) { return depth_of(l) >= 5; }));
    const auto asked = EngineProcess::Clock::now();
    send("isready");
    ASSERT_TRUE(read_until("readyok", 1000));
    EXPECT_LT(std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - asked).count(),
              1000);
    // The search goes on past isready.
    const int before = deepest(seen);
    ASSERT_TRUE(read_until([before](const std::string& l) { return depth_of(l) > before; }));
    send("stop");
    ASSERT_TRUE(read_bestmove(2000));

    // A search that proves a mate still waits for stop.
    send(std::string("position ") + MateInOne);
    send("go infinite");
    for (const std::string& l : read_for(700)) EXPECT_NE(l.rfind("bestmove", 0), 0u) << l;
    send("stop");
    const auto best = read_bestmove(2000);
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, "bestmove a1a8");
}

TEST_F(UciDialogue, PonderhitTurnsThePonderSearchIntoTheEnginesOwn) {
    send("position startpos moves e2e4 e7e5 g1f3");
    send("go ponder wtime 4000 btime 4000");
    for (const std::string& l : read_for(800)) EXPECT_NE(l.rfind("bestmove", 0), 0u) << l;
    EXPECT_GE(deepest(seen), 3) << "no pondering";
    const auto hit = EngineProcess::Clock::now();
    send("ponderhit");
    ASSERT_TRUE(read_bestmove(4000));
    if (wall_time_checked) {
        EXPECT_LT(std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - hit).count(),
                  4000);
    }

    // A miss: the interface stops the ponder search and starts anew.
    send("position startpos moves e2e4 e7e5 g1f3 b8c6");
    send("go ponder wtime 4000 btime 4000");
    read_for(300);
    send("stop");
    ASSERT_TRUE(read_bestmove(2000));
    send("position startpos moves e2e4 e7e5 g1f3 g8f6");
    send("go depth 3");
    ASSERT_TRUE(read_bestmove());
}

TEST_F(UciDialogue, LinesDuringABoundedSearchWaitForItsEnd) {
    // As scripts send them, without waiting: each search completes, in order.
    send("position startpos moves e2e4");
    send("go depth 6");
    send("position startpos moves d2d4");
    send("go depth 4");
    send("isready");
    ASSERT_TRUE(read_bestmove());
    ASSERT_TRUE(read_bestmove());
    std::vector<int> depths;
    int d = 0;
    for (const std::string& l : seen) {
        d = std::max(d, depth_of(l));
        if (l.rfind("bestmove", 0) == 0) depths.push_back(std::exchange(d, 0));
    }
    EXPECT_EQ(depths, (std::vector<int>{6, 4}));
    // isready belongs to the second search, and is answered as it starts.
    const auto ready = std::find(seen.begin(), seen.end(), "readyok");
    ASSERT_NE(ready, seen.end());
    EXPECT_EQ(std::find_if(ready, seen.end(),
                           [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }),
              std::find_if(
                  seen.rbegin(), seen.rend(),
                  [](const std::string& l) {
                      return l.rfind("bestmove", 0) == 0;
                  }).base() -
                  1);
}

// "stop" ends the search running when it comes, not the "go" queued
// behind it, whatever limit the running one has.
TEST_F(UciDialogue, StopEndsTheRunningSearchNotTheQueuedOne) {
    for (const char* first : {"go movetime 30000", "go depth 60", "go nodes 2000000000"}) {
        SCOPED_TRACE(first);
        send(std::string("position fen ") +
             "r1b2rk1/pp1nqppp/2pbpn2/3p4/2PP4/2NBPN2/PPQ2PPP/R1B2RK1 w - - 0 10");
        send(first);
        send("go depth 3");
        ASSERT_TRUE(read_until([](const std::string& l) { return depth_of(l) >= 3; }));
        const auto stopped = EngineProcess::Clock::now();
        send("stop");
        ASSERT_TRUE(read_bestmove(5000)) << "the running search went on";
        EXPECT_LT(std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - stopped).count(),
                  5000);
        const size_t from = seen.size();
        ASSERT_TRUE(read_bestmove());
        EXPECT_EQ(deepest(since(from)), 3) << "the queued search was cut";
    }
}

// "isready" after a new table size is answered once the table is ready.
TEST(UciSession, IsreadyAfterHashWaitsForTheTable) {
#ifndef ZAR_BINARY
    GTEST_SKIP() << "the zar program is not built";
#else
    e2e::TempDir dir;
    dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    dir.write("log.txt", "");  // asks for the log, which says when the table was ready
    EngineProcess engine(ZAR_BINARY, dir.path(), {"uci"});
    engine.send("uci");
    engine.send("setoption name Hash value 512");
    engine.send("isready");
    ASSERT_TRUE(
        engine.read_until([](const std::string& l) { return l == "readyok"; }, Millis(30000)));
    EXPECT_NE(dir.read("log.txt").find("sizing the hash table took"), std::string::npos)
        << "readyok came before the table was sized";
    engine.send("quit");
    EXPECT_TRUE(engine.wait_exit(Millis(10000)).has_value());
#endif
}

// Scripts fed whole, their input ending behind them: each held line is
// carried out in order, each "go" searched to its own depth as if nothing
// followed it; "quit" or the end of input then ends the program.
struct HeldScript {
    const char* name;
    std::string input;
    std::vector<int> depths;  // the deepest iteration before each bestmove
    int readyoks;
};

std::string repeated_text(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(UciSession, HeldLinesAreAllCarriedOutBeforeTheEnd) {
#ifndef ZAR_BINARY
    GTEST_SKIP() << "the zar program is not built";
#else
    const HeldScript scripts[] = {
        {"the end of input behind a go", "uci\nposition startpos\ngo depth 7\n", {7}, 0},
        {"quit behind a held go",
         "uci\nsetoption name OwnBook value false\nposition startpos\ngo depth 6\n"
         "setoption name Hash value 2\nposition startpos moves e2e4\ngo depth 5\nquit\n",
         {6, 5},
         0},
        {"isready among many",
         "uci\n" + repeated_text("position startpos\ngo depth 1\nisready\n", 200) + "quit\n",
         std::vector<int>(200, 1), 200},
    };
    for (const HeldScript& s : scripts) {
        SCOPED_TRACE(s.name);
        const e2e::RunResult r = e2e::run_with_files(
            {{"default.ini", "main_hash 65535\npawn_hash 4095\n"}}, {"uci"}, s.input, 60);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0);
        std::vector<int> depths;
        int deepest_line = 0;
        int readyoks = 0;
        size_t at = 0;
        for (size_t end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string l = r.out.substr(at, end - at);
            deepest_line = std::max(deepest_line, depth_of(l));
            if (l.rfind("bestmove", 0) == 0) depths.push_back(std::exchange(deepest_line, 0));
            readyoks += l == "readyok" ? 1 : 0;
        }
        EXPECT_EQ(depths, s.depths);
        EXPECT_EQ(readyoks, s.readyoks);
    }
#endif
}

// A bad line gets an info string naming what was wrong (or nothing, for
// garbage), and the session goes on with the last good position.
struct BadInput {
    const char* line;
    const char* reply;  // a text the info string holds, or "" for no reply at all
};

const BadInput bad_inputs[] = {
    {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNZ w KQkq - 0 1", "illegal FEN: "},
    {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "illegal FEN: 8/8/8/8/8/8/8/8 w - - 0 1"},
    {"position startpos moves e2e4 e7e5 e2e4", "illegal move e2e4"},
    {"position startpos moves e2e4 e7e5 e1g1", "illegal move e1g1"},
    {"position startpos moves e2e4 xyzzy", "illegal move xyzzy"},
    {"position", "position needs startpos or fen"},
    {"setoption name Hash value lots", "option Hash takes a number"},
    {"setoption name Nothing value 1", "no such option: Nothing"},
    {"setoption value 1", "setoption needs"},
    {"debug maybe", "debug takes on or off"},
    {"xyzzy plugh", ""},
    {"", ""},
    {"ucinewgamex", ""},
};

// Castling in both notations: king to its destination in standard chess,
// the king taking its own rook with UCI_Chess960 on, read and written.
TEST_F(UciDialogue, CastlingTextFollowsUciChess960) {
    const struct {
        const char* chess960;
        const char* position;
        const char* go;
        const char* bestmove;
    } cases[] = {
        {"false", "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6",
         "go depth 2 searchmoves e1g1", "bestmove e1g1"},
        {"true", "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6",
         "go depth 2 searchmoves e1h1", "bestmove e1h1"},
        // The king stays on g1: only the rook moves, to f1.
        {"true", "position fen 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1",
         "go depth 2 searchmoves g1h1", "bestmove g1h1"},
        // Both castlings read: the king reached c1 and b1 is free again.
        {"true", "position fen 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 1 moves g1b1 g8h8",
         "go depth 2 searchmoves c1b1", "bestmove c1b1"},
    };
    for (const auto& c : cases) {
        send(std::string("setoption name UCI_Chess960 value ") + c.chess960);
        send(c.position);
        send(c.go);
        const size_t from = seen.size();
        const auto best = read_bestmove();
        ASSERT_TRUE(best.has_value()) << c.position;
        EXPECT_EQ(best->substr(0, std::string(c.bestmove).size()), c.bestmove) << c.position;
        for (const std::string& l : since(from))
            EXPECT_EQ(l.find("info string"), std::string::npos) << c.position << ": " << l;
    }
}

TEST_F(UciDialogue, BadInputIsNamedAndTheLastGoodPositionStays) {
    send("position startpos moves e2e4 e7e5 g1f3");
    for (const BadInput& b : bad_inputs) {
        const size_t from = seen.size();
        send(b.line);
        send("isready");
        ASSERT_TRUE(read_until("readyok", 5000)) << b.line;
        const std::vector<std::string> lines = since(from);
        if (*b.reply == '\0') {
            EXPECT_EQ(lines.size(), 1u) << b.line << ": " << lines.front();
        } else {
            ASSERT_EQ(lines.size(), 2u) << b.line;
            EXPECT_EQ(lines[0].rfind("info string ", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find(b.reply), std::string::npos) << lines[0];
        }
    }
    // A go with a word it cannot read still answers, from the good position.
    send("go depth 2 wtime soon");
    const auto best = read_bestmove();
    ASSERT_TRUE(best);
    match::Referee referee;
    for (const char* m : {"e2e4", "e7e5", "g1f3"}) referee.play(m);
    EXPECT_TRUE(referee.play(best->substr(9, best->find(' ', 9) - 9))) << *best;
    EXPECT_NE(std::find(seen.begin(), seen.end(), "info string go: wtime needs a number"),
              seen.end());
}

TEST_F(UciDialogue, ABookMoveAnswersAtOnce) {
    send("setoption name OwnBook value true");
    // The weighted draw gives up now and then, and the search would answer.
    send("setoption name BookBestMove value true");
    send("ucinewgame");
    send("position startpos");
    const auto asked = EngineProcess::Clock::now();
    const size_t from = seen.size();
    send("go wtime 60000 btime 60000");
    const auto best = read_bestmove(5000);
    ASSERT_TRUE(best);
    EXPECT_EQ(since(from).size(), 1u) << "a search ran";
    if (wall_time_checked) {
        EXPECT_LT(std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - asked).count(),
                  500);
    }
}

// MultiPV: every depth reports its lines numbered 1 to K, with distinct
// legal first moves, best first; bestmove is line 1 of the last depth.
TEST_F(UciDialogue, MultiPvReportsEachLineOfEveryDepth) {
    send("setoption name MultiPV value 3");
    send("position startpos moves e2e4 e7e5");
    const size_t from = seen.size();
    send("go depth 5");
    const auto best = read_bestmove();
    ASSERT_TRUE(best);
    match::Referee root("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
    std::vector<std::vector<std::string>> lines_by_depth(6);
    for (const std::string& l : infos(since(from))) {
        const int d = depth_of(l);
        ASSERT_TRUE(d >= 1 && d <= 5) << l;
        EXPECT_EQ(field_after(l, "multipv"), std::to_string(lines_by_depth[d].size() + 1)) << l;
        match::Referee line(root.fen());
        for (const std::string& m : pv_of(l))
            ASSERT_TRUE(line.play(m)) << "illegal " << m << " in " << l;
        lines_by_depth[d].push_back(l);
    }
    for (int d = 1; d <= 5; ++d) {
        ASSERT_EQ(lines_by_depth[d].size(), 3u) << "depth " << d;
        std::set<std::string> firsts;
        for (const std::string& l : lines_by_depth[d]) firsts.insert(pv_of(l).at(0));
        EXPECT_EQ(firsts.size(), 3u) << "depth " << d;
    }
    EXPECT_EQ(best->substr(9, 4), pv_of(lines_by_depth[5][0]).at(0)) << *best;
}

// UCI_ShowWDL: each score is followed by the chances it stands for, in
// thousandths summing to 1000; a mate is certain.
TEST_F(UciDialogue, ShowWdlFollowsEveryScoreWithItsChances) {
    send("setoption name UCI_ShowWDL value true");
    send("position startpos moves e2e4 e7e5");
    size_t from = seen.size();
    send("go depth 4");
    ASSERT_TRUE(read_bestmove());
    const std::regex with_wdl(
        R"(.* score cp -?\d+ wdl (\d+) (\d+) (\d+)( lowerbound| upperbound)? nodes .*)");
    int lines = 0;
    for (const std::string& l : since(from)) {
        if (l.rfind("info depth", 0) != 0 || l.find(" score ") == std::string::npos) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, with_wdl)) << l;
        EXPECT_EQ(std::stoi(m[1]) + std::stoi(m[2]) + std::stoi(m[3]), 1000) << l;
        ++lines;
    }
    EXPECT_GT(lines, 0);
    // The lines of a MultiPV search as well.
    send("setoption name MultiPV value 2");
    from = seen.size();
    send("go depth 3");
    ASSERT_TRUE(read_bestmove());
    int multipv_lines = 0;
    for (const std::string& l : since(from))
        if (l.find(" multipv ") != std::string::npos) {
            EXPECT_TRUE(std::regex_match(l, with_wdl)) << l;
            ++multipv_lines;
        }
    EXPECT_GT(multipv_lines, 0);
    send("setoption name MultiPV value 1");
    send(std::string("position ") + MateInOne);
    from = seen.size();
    send("go depth 3");
    ASSERT_TRUE(read_bestmove());
    const std::vector<std::string> after = since(from);
    const auto last = std::find_if(after.rbegin(), after.rend(), [](const std::string& l) {
        return l.find(" score mate 1") != std::string::npos;
    });
    ASSERT_NE(last, after.rend());
    EXPECT_NE(last->find(" score mate 1 wdl 1000 0 0 nodes"), std::string::npos) << *last;
}

// A weakened engine plays legal moves within its clock, at the lowest level
// and at one in the middle of the scale.
TEST_F(UciDialogue, AWeakenedEngineAnswersWithinItsClock) {
    for (const char* elo : {"800", "1600"}) {
        send("setoption name UCI_LimitStrength value true");
        send(std::string("setoption name UCI_Elo value ") + elo);
        match::Referee referee("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        std::string moves;
        for (int ply = 0; ply < 6; ++ply) {
            send("position startpos" + (moves.empty() ? "" : " moves" + moves));
            const auto asked = EngineProcess::Clock::now();
            send("go wtime 4000 btime 4000");
            const auto best = read_bestmove();
            ASSERT_TRUE(best) << elo;
            if (wall_time_checked) {
                EXPECT_LT(
                    std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - asked).count(),
                    4000)
                    << elo;
            }
            const std::string move = best->substr(9, best->find(' ', 9) - 9);
            ASSERT_TRUE(referee.play(move)) << elo << ": " << *best;
            moves += " " + move;
        }
    }
}

// Several lines after a deep search for one, as a GUI switches MultiPV
// during analysis: the table's cuts must not end the lines early, each
// carries its principal variation to about its depth.
TEST(UciSession, LinesAfterAChangeOfMultiPvCarryTheirWholeVariation) {
#ifndef ZAR_BINARY
    GTEST_SKIP() << "the zar program is not built";
#else
    const e2e::RunResult r = e2e::run_with_files(
        {{"default.ini", "main_hash 65535\npawn_hash 4095\n"}}, {"uci"},
        "uci\nsetoption name Hash value 16\nsetoption name OwnBook value false\n"
        "position startpos\ngo depth 9\nsetoption name MultiPV value 3\ngo depth 8\nquit\n",
        120);
    ASSERT_FALSE(r.timed_out);
    int lines = 0;
    size_t at = 0;
    for (size_t end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string l = r.out.substr(at, end - at);
        if (l.find(" multipv ") == std::string::npos) continue;
        ++lines;
        const int depth = depth_of(l);
        EXPECT_GE(static_cast<int>(pv_of(l).size()), depth - 2) << l;
    }
    EXPECT_EQ(lines, 24);
#endif
}

// At a level the last line shown before bestmove is the line of the move
// played, and its ponder move is that line's reply; analysis ("infinite")
// searches at full strength, deeper than any level's node budget reaches.
TEST_F(UciDialogue, ALevelShowsThePlayedLineAndAnalysesAtFullStrength) {
    send("setoption name UCI_LimitStrength value true");
    send("setoption name UCI_Elo value 900");
    match::Referee referee("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    std::string moves;
    for (int ply = 0; ply < 12; ++ply) {
        send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        const size_t from = seen.size();
        send("go wtime 4000 btime 4000");
        const auto best = read_bestmove();
        ASSERT_TRUE(best);
        std::vector<std::string> last_pv;
        for (const std::string& l : since(from))
            if (std::regex_match(l, info_line) && !pv_of(l).empty()) last_pv = pv_of(l);
        ASSERT_FALSE(last_pv.empty()) << *best;
        std::string expected = "bestmove " + last_pv[0];
        if (last_pv.size() > 1) expected += " ponder " + last_pv[1];
        EXPECT_EQ(*best, expected) << "ply " << ply;
        const std::string move = best->substr(9, best->find(' ', 9) - 9);
        ASSERT_TRUE(referee.play(move)) << *best;
        moves += " " + move;
    }

    send("position startpos moves e2e4");
    send("go infinite");
    EXPECT_TRUE(read_until([](const std::string& l) { return depth_of(l) >= 8; }, 15000))
        << "analysis was weakened";
    send("stop");
    ASSERT_TRUE(read_bestmove(5000));
}

#endif  // ZAR_BINARY

}  // namespace
