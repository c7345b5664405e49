#include "engine/time_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/time_manager.h"
#include "tests/e2e/harness.h"

namespace {

class TimeControlTest : public ::testing::Test {
   protected:
    TimeControl tc;
};

constexpr int64_t S = ClockUnitsPerSecond;

// Before any time command the engine thinks as after "st 1".
constexpr int64_t Default = S - S / 10;
// The interface's overhead of the allocations below.
constexpr int64_t Overhead = 50 * ClockUnitsPerMilli;

TEST_F(TimeControlTest, NoTimeCommandGivesOneSecondPerMove) {
    TimeAllocation a = allocate_time(tc, 0, 0);
    EXPECT_EQ(a.regular, Default);
    EXPECT_EQ(a.extra, 0);
    EXPECT_EQ(tc.time_budget, Default);
}

TEST_F(TimeControlTest, Commands) {
    struct Case {
        const char* line;
        int64_t t;
        int32_t d;
        int32_t base;
    };
    // Each case runs from the start values.
    const Case cases[] = {
        {"st 5", 5 * S - S / 2, 60, 0},
        {"st 1", S - S / 10, 60, 0},
        {"st 0", 0, 60, 0},
        {"st", Default, 60, 0},
        {"st -3", 0, 60, 0},
        {"st x", Default, 60, 0},
        {"sd 6", 1073741823, 5, 0},
        {"sd", 1073741823, 59, 0},
        {"sd 0", 1073741823, 0, 0},
        {"sd 100000", 1073741823, 60, 0},
        {"time 500", 500 * 10000, 60, 0},
        {"time -5", 0, 60, 0},
        {"level 40 5 0", Default, 60, 300},
        {"level 40 0:30 0", Default, 60, 30},
        {"level 0 0 0", Default, 60, 0},
        {"level 40 99999999999999999999 0", Default, 60, 100000000},
        {"level 40 -5 0", Default, 60, 0},
    };
    for (const Case& c : cases) {
        reset_time_control(tc);
        if (c.line[0] == 's' && c.line[1] == 't') command_st(tc, c.line);
        if (c.line[0] == 's' && c.line[1] == 'd') command_sd(tc, c.line);
        if (c.line[0] == 't') command_time(tc, c.line);
        if (c.line[0] == 'l') command_level(tc, c.line);
        EXPECT_EQ(tc.time_budget, c.t) << c.line;
        EXPECT_EQ(tc.depth_limit, c.d) << c.line;
        EXPECT_EQ(tc.base_time, c.base) << c.line;
    }
}

TEST_F(TimeControlTest, TimeKeepsTheDepthLimit) {
    command_sd(tc, "sd 4");
    command_time(tc, "time 1000");
    EXPECT_EQ(tc.depth_limit, 3);
    EXPECT_EQ(tc.time_budget, 1000 * 10000);
}

TEST_F(TimeControlTest, ControlAllocationFollowsTheRule) {
    // The count, the increment and the opponent's clock reach the rule: what
    // the engine gets is what the rule gives for that reading, and T is
    // lowered by the regular part. The last case has a count put out of step
    // (no moves to go at all): it allocates for one move, not for none.
    struct Case {
        const char* level;
        int32_t remaining;  // -1: as "level" set it
        const char* time;
        const char* otim;
        ClockReading reading;
    };
    const Case cases[] = {
        {"level 40 5 0", -1, "time 3000", "otim 3000", {30 * S, 0, 40, Overhead, 30 * S}},
        {"level 0 5 2", -1, "time 3000", "otim 12000", {30 * S, 2 * S, 0, Overhead, 120 * S}},
        {"level 40 1 0", 0, "time 6000", "otim 6000", {60 * S, 0, 1, Overhead, 60 * S}},
        {"level 40 1 0", 3, "time 100", "otim 100", {S, 0, 1, Overhead, S}},
    };
    for (const Case& c : cases) {
        reset_time_control(tc);
        command_level(tc, c.level);
        if (c.remaining >= 0) tc.moves_remaining = c.remaining;
        command_time(tc, c.time);
        command_otim(tc, c.otim);
        const MoveTime want = allocate_move_time(c.reading);
        const TimeAllocation a = allocate_time(tc, 0, Overhead);
        EXPECT_EQ(a.regular, want.target) << c.level << " " << c.time;
        EXPECT_EQ(a.regular + a.extra, want.maximum) << c.level << " " << c.time;
        EXPECT_EQ(tc.time_budget, c.reading.clock - want.target) << c.level << " " << c.time;
    }
}

// Two controls of a game under "level 40 0:20 0" with the engine White:
// the GUI sends the clock before each engine move and adds the control's
// 20 s after the engine's 40th and 80th moves. The engine's count starts off
// by skew half-moves (a GUI that counted moves the engine did not, or the
// other way round); every move spends its whole regular part and 10 ms more.
struct ControlGame {
    int64_t lowest_target[2] = {INT64_MAX, INT64_MAX};  // in each control
    int64_t lowest_clock[2] = {INT64_MAX, INT64_MAX};   // at a move's start
};

ControlGame play_controls(int skew) {
    TimeControl tc;
    command_level(tc, "level 40 0:20 0");
    tc.moves_remaining -= skew;
    if (tc.moves_remaining <= 0) tc.moves_remaining += 80;
    ControlGame g;
    int64_t clock = 20 * S;
    for (int move = 1; move <= 80; ++move) {
        char line[64];
        std::snprintf(line, sizeof line, "time %lld", static_cast<long long>(clock / 10000));
        command_time(tc, line);
        command_otim(tc, "otim 2000");
        const TimeAllocation a = allocate_time(tc, 0, 0);
        const int control = move <= 40 ? 0 : 1;
        g.lowest_target[control] = std::min(g.lowest_target[control], a.regular);
        g.lowest_clock[control] = std::min(g.lowest_clock[control], clock);
        clock -= a.regular + 10000;
        if (move % 40 == 0) clock += 20 * S;
        count_move(tc);  // the engine's move
        count_move(tc);  // the reply
    }
    return g;
}

TEST_F(TimeControlTest, ACountOutOfStepWithTheControlGivesWayToTheClock) {
    // skew > 0: the count expects the control early, and it does not come
    // (an opening of 8 plies counted that the GUI did not count); skew < 0:
    // it comes before the count expects it.
    for (int skew : {0, 8, 20, -8}) {
        const ControlGame g = play_controls(skew);
        SCOPED_TRACE(skew);
        // The moves after a control that did not come still get a real search.
        EXPECT_GE(g.lowest_target[0], 40000);
        EXPECT_GE(g.lowest_clock[0], 0);
        // By the second control the count is read in step with the clock:
        // its last move still starts with a twentieth of the control's time.
        EXPECT_GE(g.lowest_clock[1], S);
    }
    EXPECT_GE(play_controls(0).lowest_clock[0], S);
}

TEST_F(TimeControlTest, AGuiClockWithoutAControlKeepsAReserve) {
    // A fixed time per move: the GUI sends its clock with "time" before every move.
    command_st(tc, "st 1");
    command_time(tc, "time 100");
    TimeAllocation a = allocate_time(tc, 0, 0);
    EXPECT_EQ(a.regular, S - S / 10);
    EXPECT_EQ(a.extra, 0);
    EXPECT_EQ(tc.time_budget, S);
    // "sd" means no practical limit again: the whole T.
    command_sd(tc, "sd 5");
    EXPECT_EQ(allocate_time(tc, 0, 0).regular, 1073741823);
}

TEST_F(TimeControlTest, TheOverheadIsKeptBackOnce) {
    // Without a GUI's clock it comes off the allocation, a quarter staying.
    command_st(tc, "st 1");
    EXPECT_EQ(allocate_time(tc, 0, Overhead).regular, Default - Overhead);
    EXPECT_EQ(allocate_time(tc, 0, 10 * S).regular, Default / 4);
    // Under a GUI's clock the allocation rule counts it, and nothing more
    // comes off.
    reset_time_control(tc);
    command_level(tc, "level 0 5 0");
    command_time(tc, "time 3000");
    const MoveTime want = allocate_move_time({30 * S, 0, 0, Overhead, 0});
    const TimeAllocation a = allocate_time(tc, 0, Overhead);
    EXPECT_EQ(a.regular, want.target);
    EXPECT_EQ(a.regular + a.extra, want.maximum);
}

TEST_F(TimeControlTest, CountingWrapsToTheNextControl) {
    command_level(tc, "level 40 5 0");
    for (int i = 0; i < 79; ++i) count_move(tc);
    EXPECT_EQ(tc.moves_remaining, 1);
    count_move(tc);
    EXPECT_EQ(tc.moves_remaining, 80);
}

TEST_F(TimeControlTest, LevelWithBaseZeroSwitchesTheControlOff) {
    command_level(tc, "level 40 5 0");
    count_move(tc);
    command_level(tc, "level 40 0 0");
    EXPECT_EQ(tc.base_time, 0);
    EXPECT_EQ(tc.moves_remaining, 79);
    count_move(tc);
    EXPECT_EQ(tc.moves_remaining, 79);
}

TEST_F(TimeControlTest, LongClocksDoNotWrap) {
    command_time(tc, "time 360000");  // one hour
    EXPECT_EQ(tc.time_budget, 3600 * S);
    command_otim(tc, "otim 720000");
    EXPECT_EQ(tc.opponent_time, 7200 * S);
}

}  // namespace

namespace {

// The allocation line reaches the log before every search.
TEST(TimeControlLog, TheLineBeforeEverySearch) {
    struct Case {
        const char* commands;
        const char* line;
    };
    const Case cases[] = {
        {"",
         "max_time = 900000 reg_time = 900000 ovr_time = 0 opponents time = 0 moves_remaining = 0"},
        {"sd 2\n",
         "max_time = 1073741823 reg_time = 1073741823 ovr_time = 0 opponents time = 0 "
         "moves_remaining = 0"},
        {"st 30\nlevel 40 5 0\n",
         "max_time = 26370000 reg_time = 630000 ovr_time = 630000 opponents time = 0 "
         "moves_remaining = 80"},
    };
    for (const Case& c : cases) {
        e2e::TempDir dir;
        dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
        dir.write("log.txt", "");  // under an interface the log is written when asked for
        // A position the book does not hold, so the engine searches.
        const std::string input =
            std::string("xboard\n") + c.commands + "setboard 4k3/8/8/8/8/8/4P3/4K3 w - -\ngo\n";
        e2e::RunResult r = e2e::run_in(dir, {"xboard"}, input);
        EXPECT_NE(dir.read("log.txt").find(std::string(c.line) + "\n"), std::string::npos)
            << c.commands << "\n"
            << dir.read("log.txt");
    }
}

// An opening sent in force mode counts toward the control, as xboard
// counts it; here the GUI does not count it, so the control the engine
// expects after 16 more moves of each side (32 "go"s, the engine playing
// both) does not come. Every line is in the input at once, so each search
// ends at once; the allocations are what is checked. Each move gets a
// bounded share, and after the missed control a short horizon, not a
// fresh 20 moves' share of what is left.
TEST(TimeControlLog, AnOpeningSentInForceModeAndAControlThatDoesNotCome) {
    e2e::TempDir dir;
    dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    dir.write("log.txt", "");  // under an interface the log is written when asked for
    std::string input =
        "xboard\nprotover 2\nnew\nlevel 20 0:20 0\npost\nforce\n"
        "a2a3\nh7h6\nh2h3\na7a6\nb2b3\ng7g6\ng2g3\nb7b6\n";
    constexpr int Moves = 36;
    int64_t clock[Moves];
    for (int k = 0; k < Moves; ++k) {
        clock[k] = (2000 - 30 * k) * ClockUnitsPerCentisecond;
        const std::string cs = std::to_string(2000 - 30 * k);
        input += "time " + cs + "\notim " + cs + "\ngo\n";
    }
    // A generous guard: a sanitizer build on a loaded machine is slow to stop 36 searches.
    e2e::RunResult r = e2e::run_in(dir, {"xboard"}, input, 120);
    const std::string log = dir.read("log.txt");
    std::vector<int64_t> regular;
    for (size_t at = log.find("reg_time = "); at != std::string::npos;
         at = log.find("reg_time = ", at + 1))
        regular.push_back(std::atoll(log.c_str() + at + 11));
    ASSERT_EQ(regular.size(), static_cast<size_t>(Moves)) << log;
    // 16 moves to go by the count at the first.
    EXPECT_GE(regular[0], clock[0] / 20) << log;
    for (int k = 0; k < Moves; ++k) {
        EXPECT_GT(regular[k], 0) << k;
        EXPECT_LE(regular[k], clock[k] / 3) << k;
    }
    for (int k = 33; k < Moves; ++k) EXPECT_GE(regular[k], clock[k] / 16) << k << "\n" << log;
}

}  // namespace
