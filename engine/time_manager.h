// The allocation rule for a move under a clock: how long to think (the
// target) and the most the move may take (the hard maximum), from the
// clock, the increment, the moves to the next control and the time the
// interface loses per move. Both protocols use it; it reads no state.
#pragma once

#include <cstdint>

struct ClockReading {
    int64_t clock = 0;           // the engine's time left, clock units
    int64_t increment = 0;       // added after each of its moves
    int32_t moves_to_go = 0;     // own moves to the next control, this one included; 0: none
    int64_t overhead = 0;        // lost per move between the interface and the engine
    int64_t opponent_clock = 0;  // 0 when not known
};

struct MoveTime {
    int64_t target = 0;   // the search stops once this is spent at an iteration's end
    int64_t maximum = 0;  // never passed, whatever the search finds
};

// Below this much usable time the engine replies at once.
constexpr int64_t MinThinkingTime = 20000;
// Moves the clock is spread over when no control is in sight.
constexpr int32_t SuddenDeathHorizon = 30;
// Moves the clock is spread over while the control the count expected has
// not come: it is near, but when is not known.
constexpr int32_t OverdueControlHorizon = 10;

MoveTime allocate_move_time(const ClockReading& r);

// Keeps a count of moves to the control (the engine's own under XBoard,
// the interface's movestogo under UCI) honest against the clock. A clock
// that grew by more than a given amount means a control has just come,
// whatever the count says: the count's offset from the controls is learnt
// from it and read into every later count. A clock that did not grow after
// the count's last move before a control means the control is later than
// counted: until it comes, the moves get a short horizon.
struct ControlWatch {
    int64_t last_clock = -1;   // the clock at the previous check; -1: none yet
    int32_t period = 0;        // moves per control: given, or the largest count seen
    int32_t skew = 0;          // moves to add to the count (modulo the period)
    bool control_due = false;  // the previous check's move was the last before a control
    bool overdue = false;      // the control was due and has not come
};

struct ControlCheck {
    int32_t moves_to_go = 0;    // what to allocate for
    bool control_came = false;  // the clock shows that a control has just come
};

// counted: the count's moves to go, this move included; growth: what the
// clock must gain to show a control (more than an increment); period: the
// moves per control when known, else 0.
ControlCheck check_control(ControlWatch& watch, int64_t clock, int64_t growth, int32_t counted,
                           int32_t period);
