// Two zar processes in UCI mode play each other, the test standing between
// them as a UCI interface would: the handshake and the options, then for
// every move "position startpos moves ..." and "go" with both clocks, which
// it runs in wall time; with pondering it starts the ponder search on the
// expected reply and answers the opponent's move with "ponderhit" or
// "stop". Its own referee position checks every move, and the game ends on
// mate, stalemate, the fifty-move rule, repetition or a move limit.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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
using match::Referee;
using Millis = std::chrono::milliseconds;

struct UciGame {
    const char* name;
    long start_ms;      // both clocks at the first move
    long increment_ms;  // added after every move
    int moves_to_go;    // moves per control (0: the whole game), clocks topped up by start_ms
    long move_time_ms;  // a fixed time per move instead of clocks (0: clocks)
    bool ponder;        // both engines ponder
    int max_plies;
};

const UciGame games[] = {
    {"three seconds and 50 ms a move", 3000, 50, 0, 0, false, 70},
    {"two seconds for every eight moves", 2000, 0, 8, 0, false, 50},
    {"100 ms a move", 0, 0, 0, 100, false, 50},
    {"both pondering, three seconds and 50 ms a move", 3000, 50, 0, 0, true, 70},
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool wall_time_checked = false;
#else
constexpr bool wall_time_checked = true;
#endif

const std::regex bestmove_pattern(
    R"(^bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)( ponder ([a-h][1-8][a-h][1-8][qrbn]?))?$)");

struct Side {
    std::unique_ptr<e2e::TempDir> dir;
    std::unique_ptr<EngineProcess> engine;
    long clock_ms = 0;
    int moves_made = 0;
    std::string pondering_on;  // the reply a running ponder search expects
    const char* name = "";
};

std::string position_line(const Referee& r, const std::string& extra = "") {
    std::string line = "position startpos";
    if (!r.moves().empty() || !extra.empty()) line += " moves";
    for (const std::string& m : r.moves()) line += " " + m;
    if (!extra.empty()) line += " " + extra;
    return line;
}

std::string go_line(const UciGame& g, const Side sides[2], bool ponder) {
    if (g.move_time_ms > 0)
        return std::string("go ") + (ponder ? "ponder " : "") + "movetime " +
               std::to_string(g.move_time_ms);
    std::string line = std::string("go ") + (ponder ? "ponder " : "") + "wtime " +
                       std::to_string(sides[0].clock_ms) + " btime " +
                       std::to_string(sides[1].clock_ms);
    if (g.increment_ms > 0)
        line +=
            " winc " + std::to_string(g.increment_ms) + " binc " + std::to_string(g.increment_ms);
    return line;
}

// Reads the engine's bestmove, checking every line on the way.
std::optional<std::string> read_bestmove(Side& s, Millis patience) {
    std::vector<std::string> seen;
    const auto line = s.engine->read_until(
        [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }, patience, &seen);
    for (const std::string& l : seen)
        EXPECT_TRUE(l.rfind("info ", 0) == 0 || l.rfind("bestmove ", 0) == 0)
            << s.name << ": " << l;
    return line;
}

void play(const UciGame& g, int number) {
    SCOPED_TRACE(std::string("game ") + std::to_string(number) + ": " + g.name);
    Side sides[2];
    sides[0].name = "white";
    sides[1].name = "black";
    for (Side& s : sides) {
        s.dir = std::make_unique<e2e::TempDir>();
        s.engine = std::make_unique<EngineProcess>(ZAR_BINARY, s.dir->path(),
                                                   std::vector<std::string>{"uci"});
        s.clock_ms = g.start_ms;
        EngineProcess& e = *s.engine;
        e.send("uci");
        ASSERT_TRUE(e.read_until([](const std::string& l) { return l == "uciok"; }, Millis(10000)))
            << s.name;
        e.send("setoption name Hash value 16");
        e.send(std::string("setoption name Ponder value ") + (g.ponder ? "true" : "false"));
        e.send("ucinewgame");
        e.send("isready");
        ASSERT_TRUE(
            e.read_until([](const std::string& l) { return l == "readyok"; }, Millis(10000)))
            << s.name;
    }

    Referee referee;
    const auto moves_to_go_of = [&](int side) {
        return g.moves_to_go - sides[side].moves_made % g.moves_to_go;
    };
    const auto go_for = [&](int side, bool ponder) {
        std::string line = go_line(g, sides, ponder);
        if (g.moves_to_go > 0) line += " movestogo " + std::to_string(moves_to_go_of(side));
        return line;
    };

    std::string outcome = "move limit";
    bool ponder_hit = false;
    int hits = 0;
    while (referee.status() == Referee::Status::Ongoing && referee.moves_played() < g.max_plies) {
        const int mover = referee.side_to_move();
        Side& s = sides[mover];
        const auto started = EngineProcess::Clock::now();
        if (!ponder_hit) {
            s.engine->send(position_line(referee));
            s.engine->send(go_for(mover, false));
        }
        const long patience = (g.move_time_ms > 0 ? g.move_time_ms : s.clock_ms) + 10000;
        const auto line = read_bestmove(s, Millis(patience));
        ASSERT_TRUE(line) << s.name << " gave no bestmove in " << referee.fen() << ": "
                          << s.engine->error_text();
        const long used =
            std::chrono::duration_cast<Millis>(EngineProcess::Clock::now() - started).count();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(*line, m, bestmove_pattern)) << *line;
        const std::string move = m[1];
        ASSERT_NE(move, "0000") << s.name << " found no move in " << referee.fen();

        if (g.move_time_ms > 0) {
            if (wall_time_checked) {
                EXPECT_LT(used, g.move_time_ms + 50)
                    << s.name << " overran its move time with " << move;
            }
        } else {
            if (wall_time_checked) {
                EXPECT_LT(used, s.clock_ms) << s.name << " lost on time with " << move
                                            << " at half-move " << referee.moves_played() + 1;
            }
            s.clock_ms -= used;
            s.clock_ms += g.increment_ms;
            ++s.moves_made;
            if (g.moves_to_go > 0 && s.moves_made % g.moves_to_go == 0) s.clock_ms += g.start_ms;
        }
        ASSERT_TRUE(referee.play(move))
            << s.name << " played an illegal move " << move << " in " << referee.fen();

        // The opponent pondered on a reply: this move hits it or misses.
        Side& other = sides[mover ^ 1];
        ponder_hit = false;
        if (!other.pondering_on.empty()) {
            if (other.pondering_on == move) {
                other.engine->send("ponderhit");
                ponder_hit = true;
                ++hits;
            } else {
                other.engine->send("stop");
                ASSERT_TRUE(read_bestmove(other, Millis(5000)))
                    << other.name << " did not stop pondering";
            }
            other.pondering_on.clear();
        }
        // The mover ponders on the reply it expects.
        if (g.ponder && m[3].matched && referee.status() == Referee::Status::Ongoing) {
            Referee after(referee.fen());
            ASSERT_TRUE(after.play(m[3])) << s.name << " expects an illegal reply: " << *line;
            if (after.status() == Referee::Status::Ongoing) {
                s.pondering_on = m[3];
                s.engine->send(position_line(referee, s.pondering_on));
                s.engine->send(go_for(mover, true));
            }
        }
    }
    if (referee.status() != Referee::Status::Ongoing)
        outcome = match::status_name(referee.status());

    for (Side& s : sides) {
        if (!s.pondering_on.empty()) {
            s.engine->send("stop");
            EXPECT_TRUE(read_bestmove(s, Millis(5000))) << s.name;
        }
        s.engine->send("quit");
    }
    for (Side& s : sides) {
        const auto code = s.engine->wait_exit(Millis(10000));
        EXPECT_TRUE(code.has_value()) << s.name << " did not end after quit";
        if (code) {
            EXPECT_EQ(*code, 0) << s.name;
        }
        const std::string& err = s.engine->error_text();
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << s.name << ": " << err;
        EXPECT_EQ(err.find("runtime error"), std::string::npos) << s.name << ": " << err;
    }
    if (g.ponder) {
        EXPECT_GT(hits, 0) << "no ponder search was hit";
    }
    std::printf("[ game %d ] %d half-moves, %s; clocks %ld / %ld ms; %d ponder hits\n", number,
                referee.moves_played(), outcome.c_str(), sides[0].clock_ms, sides[1].clock_ms,
                hits);
}

TEST(UciGames, EngineAgainstItselfOverUci) {
    int number = 0;
    for (const UciGame& g : games) {
        play(g, ++number);
        if (HasFatalFailure()) return;
    }
}

#endif  // ZAR_BINARY

}  // namespace
