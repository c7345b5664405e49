#include "engine/time_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int64_t Ms = 1000;  // clock units

struct Range {
    int64_t low, high;  // ms, both included
};

TEST(TimeManager, AllocationTable) {
    struct Case {
        const char* name;
        int64_t clock, increment;  // ms
        int32_t moves_to_go;
        int64_t overhead, opponent;  // ms
        Range target, maximum;
    };
    const Case cases[] = {
        {"40 moves in 20 s", 20000, 0, 40, 50, 20000, {380, 460}, {750, 950}},
        {"last move before the control", 1500, 0, 1, 50, 1500, {300, 550}, {450, 750}},
        {"two moves to the control", 3000, 0, 2, 50, 3000, {600, 1000}, {1000, 1500}},
        {"more moves to go than worth counting",
         60000,
         0,
         1000,
         50,
         60000,
         {1000, 1300},
         {2000, 3300}},
        {"sudden death", 60000, 0, 0, 50, 60000, {1700, 2000}, {3500, 5000}},
        {"sudden death with an increment", 10000, 100, 0, 50, 10000, {300, 420}, {600, 900}},
        {"an increment far above the clock", 1000, 5000, 0, 50, 1000, {250, 350}, {400, 500}},
        {"4x behind on the clock", 60000, 0, 0, 50, 240000, {900, 1300}, {2000, 3300}},
        {"a shrunken clock against a full one", 9480, 0, 0, 50, 300000, {100, 200}, {200, 500}},
        {"ahead on the clock", 60000, 0, 0, 50, 15000, {1700, 2000}, {3500, 5000}},
        {"nearly empty clock", 19, 0, 0, 0, 19, {0, 0}, {0, 0}},
        {"the overhead eats the clock", 60, 0, 40, 50, 60, {0, 0}, {0, 0}},
        {"a large overhead", 20000, 0, 40, 1000, 20000, {180, 260}, {350, 550}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveTime t = allocate_move_time(
            {c.clock * Ms, c.increment * Ms, c.moves_to_go, c.overhead * Ms, c.opponent * Ms});
        EXPECT_GE(t.target, c.target.low * Ms);
        EXPECT_LE(t.target, c.target.high * Ms);
        EXPECT_GE(t.maximum, c.maximum.low * Ms);
        EXPECT_LE(t.maximum, c.maximum.high * Ms);
    }
}

// What must hold at every reading: the hard maximum between the target and
// a few times it, and well below the clock; a clock worth searching on is
// never given nothing, behind or not; more time never gives less.
TEST(TimeManager, BoundsHoldAtEveryReading) {
    const int64_t clocks[] = {0, 10, 30, 80, 100, 300, 1000, 3000, 20000, 600000, 36000000};
    for (int64_t clock : clocks) {
        for (int64_t increment : {0, 100, 3000}) {
            for (int32_t moves : {0, 1, 2, 5, 40, 200}) {
                for (int64_t overhead : {0, 50, 1000}) {
                    for (int64_t opponent : {int64_t{0}, clock / 4, clock * 4}) {
                        const ClockReading r{clock * Ms, increment * Ms, moves, overhead * Ms,
                                             opponent * Ms};
                        const MoveTime t = allocate_move_time(r);
                        SCOPED_TRACE(testing::Message() << clock << " " << increment << " " << moves
                                                        << " " << overhead << " " << opponent);
                        EXPECT_GE(t.target, 0);
                        EXPECT_GE(t.maximum, t.target);
                        EXPECT_LE(t.maximum, 3 * t.target);
                        EXPECT_LE(t.maximum, std::max<int64_t>(0, (clock - overhead) * Ms / 2));
                        if (clock - overhead >= 100) {
                            EXPECT_GT(t.target, 0);
                        }
                        ClockReading more = r;
                        more.clock = 2 * r.clock;
                        more.opponent_clock = 2 * r.opponent_clock;
                        EXPECT_GE(allocate_move_time(more).target, t.target);
                    }
                }
            }
        }
    }
}

TEST(TimeManager, ControlWatch) {
    // Each step: the clock sent (s), the count's moves to go, then what the
    // watch makes of it. A control adds 20 s; 40 moves, given or not.
    struct Step {
        int64_t clock;
        int32_t counted;
        int32_t moves_to_go;
        bool came;
    };
    struct Case {
        const char* name;
        int32_t period;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"in step",
         40,
         {{3, 2, 2, false}, {2, 1, 1, false}, {21, 40, 40, true}, {20, 39, 39, false}}},
        {"the control comes later than counted",
         40,
         {{3, 2, 2, false}, {2, 1, 1, false}, {1, 40, 10, false}, {1, 39, 10, false}}},
        {"and then comes: the count is read one move later from then on",
         40,
         {{2, 1, 1, false},
          {1, 40, 10, false},
          {21, 39, 40, true},
          {20, 38, 39, false},
          {2, 1, 2, false},
          {1, 40, 1, false},
          {21, 39, 40, true}}},
        {"the control comes earlier than counted",
         40,
         {{3, 9, 9, false}, {22, 8, 40, true}, {21, 7, 39, false}, {20, 6, 38, false}}},
        {"an interface's count four moves early, the period not given",
         0,
         {{20, 40, 40, false},
          {2, 1, 1, false},
          {1, 40, 10, false},
          {1, 39, 10, false},
          {1, 38, 10, false},
          {1, 37, 10, false},
          {21, 36, 40, true},
          {3, 1, 5, false},
          {2, 40, 4, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlWatch watch;
        for (const Step& s : c.steps) {
            const ControlCheck k =
                check_control(watch, s.clock * 1000000, 10 * 1000000, s.counted, c.period);
            EXPECT_EQ(k.moves_to_go, s.moves_to_go) << s.clock << " " << s.counted;
            EXPECT_EQ(k.control_came, s.came) << s.clock << " " << s.counted;
        }
    }
}

}  // namespace
