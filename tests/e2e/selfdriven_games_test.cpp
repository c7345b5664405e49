// Two zar processes play each other over the protocol, the test standing
// between them as the interface would: it sends the handshake, the time
// control and the clocks, relays the moves both ways, keeps its own referee
// position to check every move and every result line, and runs the clocks in
// wall time so that an engine that spends more than it has (or all of it) is
// caught, beyond an allowance for a loaded machine's scheduling.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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

struct GameSetup {
    const char* name;
    const char* level;      // the time-control command both engines get
    int moves_per_control;  // 0: the whole game in one control
    int control_ms;         // added to a clock at each control
    int start_ms;           // both clocks at the first move
    int max_plies;          // the game is adjudicated after this many half-moves
    bool per_move = false;  // fixed time per move: the clock is start_ms again before every move
    bool no_book = false;   // search from the first move
};

// Clocks start low so that the games are short and the allocation runs
// through the hard cases: the last moves before a control (a game that ends
// early may not reach the one at move 40, so a control every four moves
// makes sure), a clock of a few tenths of a second, and a whole game in one
// control.
const GameSetup game_setups[] = {
    {"forty moves in a minute, short of time, through the control", "level 40 1 0", 40, 60000, 3000,
     82},
    {"four moves a second, a control every eight half-moves", "level 4 0:01 0", 4, 1000, 1000, 32},
    {"whole game in one minute, short of time", "level 0 1 0", 0, 60000, 4000, 40},
    // What an interface sends for one second per move: "st 1", and before
    // every move "time 100".
    {"one second per move", "st 1", 0, 0, 1000, 4, true, true},
};

const std::regex result_pattern(R"(^(1-0|0-1|1/2-1/2) \{([^}]*)\}\s*$)");
const std::regex move_pattern(R"(^move ([a-h][1-8][a-h][1-8][qrbn]?)\s*$)");

struct Side {
    std::unique_ptr<e2e::TempDir> dir;
    std::unique_ptr<EngineProcess> engine;
    long clock_ms = 0;
    int moves_made = 0;
    int late_moves = 0;  // moves that left less than the reserve, within the allowance
    const char* name = "";
};

// A sanitizer build's engine runs several times slower between its clock
// tests, so its wall time says nothing about the time allocation: there the
// games check moves and results only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool wall_time_checked = false;
#else
constexpr bool wall_time_checked = true;
#endif

// The reserve an engine must keep after a move: a fiftieth of its clock,
// and never less than 10 ms (a quarter of a clock below 40 ms): a move that
// leaves less would lose on time to the overhead between engine and clock.
long reserve_ms(long clock_ms) { return std::max(clock_ms / 50, std::min(10L, clock_ms / 4)); }

// The wall time between the test and the engine includes the scheduling of
// both processes, which a loaded machine can stretch by tens of
// milliseconds. A move later than the reserve by no more than this is put
// down to the machine; one later still is a real overstep.
constexpr long LoadAllowanceMs = 500;
// An engine that overspends by habit is late on many moves; load is not:
// a side may be late within the allowance on at most this share of its
// moves (one in four), and on one move in any case.
bool too_often_late(int late, int moves) { return late > 1 && late * 4 > moves; }

void handshake(Side& side, const GameSetup& setup) {
    EngineProcess& e = *side.engine;
    e.send("xboard");
    e.send("protover 2");
    std::vector<std::string> seen;
    const auto done = e.read_until([](const std::string& l) { return l == "feature done=1"; },
                                   Millis(10000), &seen);
    ASSERT_TRUE(done.has_value()) << side.name << " never finished its feature list";
    for (const char* feature :
         {"feature setboard=1", "feature colors=1", "feature time=1", "feature sigint=0"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), feature), seen.end())
            << side.name << " lacks " << feature;
    // What an interface sends at the start of every game.
    for (const char* line : {"new", "random", setup.level, "post", "hard", "computer"})
        e.send(line);
    if (setup.no_book) e.send("nobook");
}

// Checks a result line against the referee's position: the side that
// claims a mate, stalemate or draw by rule must be right; a resignation must
// come from the side to move itself.
void check_result(const std::string& line, const std::smatch& m, int sender,
                  const Referee& referee) {
    const std::string score = m[1], reason = m[2];
    const Referee::Status status = referee.status();
    const std::string context = "claim \"" + line + "\" with position " + referee.fen() + " (" +
                                match::status_name(status) + ")";
    if (reason == "White mates") {
        EXPECT_EQ(score, "1-0") << context;
        EXPECT_EQ(status, Referee::Status::BlackMated) << context;
    } else if (reason == "Black mates") {
        EXPECT_EQ(score, "0-1") << context;
        EXPECT_EQ(status, Referee::Status::WhiteMated) << context;
    } else if (reason == "Stalemate") {
        EXPECT_EQ(score, "1/2-1/2") << context;
        EXPECT_EQ(status, Referee::Status::Stalemate) << context;
    } else if (reason == "Draw by 50 move rule") {
        EXPECT_EQ(score, "1/2-1/2") << context;
        EXPECT_GE(referee.halfmove_clock(), 100) << context;
    } else if (reason == "Draw by repetition") {
        EXPECT_EQ(score, "1/2-1/2") << context;
        EXPECT_GE(referee.occurrences(), 3) << context;
    } else if (reason == "White resigns" || reason == "Black resigns") {
        const int resigner = reason == "White resigns" ? 0 : 1;
        EXPECT_EQ(score, resigner == 0 ? "0-1" : "1-0") << context;
        EXPECT_EQ(sender, resigner) << context;
        EXPECT_EQ(referee.side_to_move(), resigner) << context;
        EXPECT_EQ(status, Referee::Status::Ongoing) << context;
    } else {
        ADD_FAILURE() << "unknown result " << context;
    }
}

void play_game(const GameSetup& setup, int game_number) {
    SCOPED_TRACE(std::string("game ") + std::to_string(game_number) + ": " + setup.name);
    Side sides[2];
    sides[0].name = "white";
    sides[1].name = "black";
    for (Side& s : sides) {
        s.dir = std::make_unique<e2e::TempDir>();
        s.engine = std::make_unique<EngineProcess>(ZAR_BINARY, s.dir->path(),
                                                   std::vector<std::string>{"xboard"});
        s.clock_ms = setup.start_ms;
    }
    for (Side& s : sides) {
        handshake(s, setup);
        if (testing::Test::HasFatalFailure()) return;
    }

    Referee referee;
    auto send_clocks = [&](int to) {
        sides[to].engine->send("time " + std::to_string(sides[to].clock_ms / 10));
        sides[to].engine->send("otim " + std::to_string(sides[to ^ 1].clock_ms / 10));
    };
    send_clocks(0);
    sides[0].engine->send("go");
    auto turn_started = EngineProcess::Clock::now();

    std::string result;
    int last_mover = -1;
    while (result.empty()) {
        const int mover = referee.side_to_move();
        if (referee.moves_played() >= setup.max_plies) {
            result = "adjudicated";
            break;
        }
        const Millis patience(sides[mover].clock_ms + 10000);
        const auto ready =
            EngineProcess::wait_any({sides[0].engine.get(), sides[1].engine.get()}, patience);
        ASSERT_TRUE(ready.has_value())
            << sides[mover].name << " hung on its turn after " << referee.moves_played()
            << " half-moves, position " << referee.fen();
        const int sender = static_cast<int>(*ready);
        const auto line = sides[sender].engine->poll_line();
        ASSERT_TRUE(line.has_value())
            << sides[sender].name
            << " ended its output (crash?): " << sides[sender].engine->error_text();
        const auto now = EngineProcess::Clock::now();

        EXPECT_EQ(line->find("rror"), std::string::npos) << sides[sender].name << ": " << *line;
        EXPECT_EQ(line->find("illegal move"), std::string::npos)
            << sides[sender].name << ": " << *line;
        EXPECT_EQ(line->find("unkown command"), std::string::npos)
            << sides[sender].name << ": " << *line;

        std::smatch m;
        if (std::regex_match(*line, m, result_pattern)) {
            // A claim comes from the side to move (no move left, or a
            // resignation) or from the side that has just moved.
            EXPECT_TRUE(sender == mover || sender == last_mover) << *line;
            check_result(*line, m, sender, referee);
            result = *line;
            break;
        }
        if (!std::regex_match(*line, m, move_pattern)) continue;  // thinking output, draw offers

        ASSERT_EQ(sender, mover) << sides[sender].name << " moved out of turn: " << *line;
        const std::string text = m[1];
        const long used = std::chrono::duration_cast<Millis>(now - turn_started).count();
        Side& s = sides[mover];
        long charged = used;
        const long latest = s.clock_ms - reserve_ms(s.clock_ms);
        if (wall_time_checked) {
            EXPECT_LT(used, s.clock_ms + LoadAllowanceMs)
                << s.name << " lost on time with " << text << ": " << used << " ms of "
                << s.clock_ms << " at half-move " << referee.moves_played() + 1;
        }
        if (used > latest) {
            // Forgiven as the machine's doing: the engine keeps its reserve.
            ++s.late_moves;
            charged = std::max(0L, latest);
            std::printf("[ late ] %s: %ld ms of %ld for %s at half-move %d\n", s.name, used,
                        s.clock_ms, text.c_str(), referee.moves_played() + 1);
        }
        s.clock_ms -= charged;
        ++s.moves_made;
        if (setup.moves_per_control != 0 && s.moves_made % setup.moves_per_control == 0)
            s.clock_ms += setup.control_ms;
        if (setup.per_move) s.clock_ms = setup.start_ms;

        ASSERT_TRUE(referee.play(text))
            << s.name << " played an illegal move " << text << " in " << referee.fen();
        last_mover = mover;

        // After its own move an engine claims mate or a draw by rule; give
        // it a moment to do so before the game goes on.
        const Referee::Status status = referee.status();
        if (status == Referee::Status::FiftyMoves || status == Referee::Status::Repetition) {
            const auto claim = s.engine->read_until(
                [](const std::string& l) { return std::regex_match(l, result_pattern); },
                Millis(2000));
            EXPECT_TRUE(claim.has_value())
                << s.name << " did not claim the " << match::status_name(status) << " its move "
                << text << " made";
            if (claim) {
                std::smatch cm;
                std::regex_match(*claim, cm, result_pattern);
                check_result(*claim, cm, mover, referee);
            }
            result = claim.value_or("adjudicated draw");
            break;
        }

        const int next = mover ^ 1;
        if (status == Referee::Status::Ongoing) {
            send_clocks(next);
        }
        sides[next].engine->send(text);
        turn_started = EngineProcess::Clock::now();
    }

    if (wall_time_checked) {
        for (const Side& s : sides)
            EXPECT_FALSE(too_often_late(s.late_moves, s.moves_made))
                << s.name << " kept no reserve on " << s.late_moves << " of its " << s.moves_made
                << " moves";
    }
    for (Side& s : sides) {
        if (result.rfind("adjudicated", 0) != 0) s.engine->send("result " + result);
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
    std::printf("[ game %d ] %d half-moves, %s; clocks %ld / %ld ms\n", game_number,
                referee.moves_played(), result.c_str(), sides[0].clock_ms, sides[1].clock_ms);
}

TEST(SelfDrivenGames, EngineAgainstItselfUnderTimeControls) {
    int game_number = 0;
    for (const GameSetup& setup : game_setups) {
        play_game(setup, ++game_number);
        if (HasFatalFailure()) return;
    }
}

#else

TEST(SelfDrivenGames, EngineAgainstItselfUnderTimeControls) {
    GTEST_SKIP() << "the zar program is not built";
}

#endif

}  // namespace
