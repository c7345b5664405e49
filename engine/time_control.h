// Time-control commands and the split of the engine's clock into a regular
// and an extra budget before each search. All times are wall-clock units
// (one million per second) and 64-bit, so long clocks never wrap.
#pragma once

#include <cstdint>

#include "board/ply_limits.h"
#include "engine/time_manager.h"

constexpr int64_t ClockUnitsPerSecond = 1000000;
constexpr int64_t ClockUnitsPerCentisecond = 10000;
constexpr int64_t ClockUnitsPerMilli = 1000;
constexpr int64_t MinTimeReserve = 50000;

struct TimeAllocation {
    int64_t regular;
    int64_t extra;
};

// What no search is given of a clock that runs out: a tenth, at least 50 ms.
int64_t clock_reserve(int64_t clock);
// T after "st N": N seconds less the reserve.
int64_t seconds_per_move_budget(long long seconds);
// Before any time command the engine thinks as after "st 1".
constexpr int DefaultSecondsPerMove = 1;

// The engine's clock and the control in force, as the time commands set them.
struct TimeControl {
    int64_t time_budget =
        seconds_per_move_budget(DefaultSecondsPerMove);  // T: the engine's own time
    int64_t opponent_time = 0;                           // O: the opponent's time
    int32_t depth_limit = MaxDepthLimit;  // D: the iteration limit passed to the search
    int32_t moves_per_control = 0;
    int32_t base_time = 0;        // seconds of the control; 0 = no time control in force
    int32_t time_increment = 0;   // seconds the clock gains with every move
    int32_t moves_remaining = 0;  // half-moves left to the next control
    // True while T is a clock the GUI sent with "time" (it runs out at T),
    // false after "st" or "sd" set it.
    bool budget_is_clock = false;
    // The count of moves to the control checked against the GUI's clock.
    ControlWatch control_watch;
};

// Resets the time state to its start values.
void reset_time_control(TimeControl& tc);

// The commands; each gets the whole input line.
void command_st(TimeControl& tc, const char* line);
void command_level(TimeControl& tc, const char* line);
void command_sd(TimeControl& tc, const char* line);
void command_time(TimeControl& tc, const char* line);
void command_otim(TimeControl& tc, const char* line);

// Splits the clock for the coming search (lowering T under a time control)
// and writes the allocation line to the log. Under a control the regular
// part is the allocation rule's target and the extra part what lies between
// it and the hard maximum; a count of moves to the control that the GUI's
// clock contradicts gives way to the clock. The interface's overhead is
// kept back once: under a GUI's clock by the allocation rule, which counts
// it lost on every move to come, otherwise from the allocation itself (a
// quarter of it stays at the least).
TimeAllocation allocate_time(TimeControl& tc, int side_to_move, int64_t overhead);

// A clock reading as a UCI interface sends it with every search: the
// engine's clock and the opponent's, the engine's increment and the
// interface's overhead (clock units), and the moves to the next control (0:
// the rest of the game is one control). The time state is set as "time",
// "otim" and "level" would set it and split by the same rule.
TimeAllocation allocate_clock_time(TimeControl& tc, int64_t own, int64_t opponent,
                                   int64_t increment, int moves_to_go, int64_t overhead,
                                   int side_to_move);

// Counts one played half-move against the time control when one is in force.
void count_move(TimeControl& tc);
