#include "engine/time_control.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "engine/time_manager.h"

namespace {

// What a UCI clock must gain beyond the increment to show a control.
constexpr int64_t UciControlGrowth = 200000;

// Reads the whitespace-separated word after the command word; false when none.
bool next_number(const char*& p, long long& value) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0' || *p == '\n' || *p == '\r') return false;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    if (end == p) return false;
    value = v;
    p = end;
    return true;
}

// Skips the command word itself.
const char* after_word(const char* line) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
    return p;
}

int32_t clamp_int(long long v, long long lo, long long hi) {
    return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// Centiseconds from the protocol, never negative, bounded so the products stay in range.
int64_t centiseconds_to_units(long long cs) {
    constexpr long long max_cs = 1000LL * 1000 * 1000 * 100;
    if (cs < 0) cs = 0;
    if (cs > max_cs) cs = max_cs;
    return static_cast<int64_t>(cs) * ClockUnitsPerCentisecond;
}

}  // namespace

int64_t clock_reserve(int64_t clock) { return std::max(clock / 10, MinTimeReserve); }

int64_t seconds_per_move_budget(long long seconds) {
    // The GUI's clock runs out at exactly N seconds, so the search gets N
    // less a reserve for the clock checks between node batches and the
    // protocol's round trip.
    if (seconds < 0) seconds = 0;
    if (seconds > 100000000LL) seconds = 100000000LL;
    const int64_t per_move = static_cast<int64_t>(seconds) * ClockUnitsPerSecond;
    return std::max<int64_t>(0, per_move - clock_reserve(per_move));
}

void reset_time_control(TimeControl& tc) { tc = TimeControl{}; }

void command_st(TimeControl& tc, const char* line) {
    const char* p = after_word(line);
    long long n;
    if (next_number(p, n)) tc.time_budget = seconds_per_move_budget(n);  // seconds per move
    tc.base_time = 0;
    tc.depth_limit = MaxDepthLimit;
    tc.budget_is_clock = false;
}

void command_level(TimeControl& tc, const char* line) {
    const char* p = after_word(line);
    long long n;
    if (next_number(p, n)) tc.moves_per_control = clamp_int(n, 0, 10000);
    if (next_number(p, n)) {
        // Minutes, or minutes:seconds; bounded first so the product cannot overflow.
        const long long minutes = std::clamp<long long>(n, 0, 10000000);
        long long seconds = minutes * 60;
        if (*p == ':') {
            ++p;
            long long s;
            if (next_number(p, s)) seconds += std::clamp<long long>(s, 0, 10000000);
        }
        tc.base_time = clamp_int(seconds, 0, 100000000);
        if (next_number(p, n)) tc.time_increment = clamp_int(n, 0, 100000000);
    }
    tc.depth_limit = MaxDepthLimit;
    if (tc.base_time != 0) tc.moves_remaining = 2 * tc.moves_per_control;
    tc.control_watch = ControlWatch{};
}

void command_sd(TimeControl& tc, const char* line) {
    const char* p = after_word(line);
    long long n;
    long long d = next_number(p, n) ? n - 1 : static_cast<long long>(tc.depth_limit) - 1;
    // Below 0 no iteration would run and the engine would have no move; above
    // the limit the search tables end.
    tc.depth_limit = clamp_int(d, 0, MaxDepthLimit);
    tc.time_budget = 1073741823;
    tc.base_time = 0;
    tc.budget_is_clock = false;
}

void command_time(TimeControl& tc, const char* line) {
    const char* p = after_word(line);
    long long n;
    if (next_number(p, n)) {
        tc.time_budget = centiseconds_to_units(n);
        tc.budget_is_clock = true;
    }
}

void command_otim(TimeControl& tc, const char* line) {
    const char* p = after_word(line);
    long long n;
    if (next_number(p, n)) tc.opponent_time = centiseconds_to_units(n);
}

namespace {

// Splits the clock T under a time control by the allocation rule and lowers
// T by the regular part.
TimeAllocation allocate_under_control(TimeControl& tc, int side, int64_t overhead) {
    int32_t moves_to_go = 0;
    if (tc.moves_per_control != 0) {
        // tc.moves_remaining counts half-moves of both sides: adding the side to
        // move before halving gives black the same share as white.
        const int64_t counted = (static_cast<int64_t>(tc.moves_remaining) + side) / 2;
        moves_to_go = static_cast<int32_t>(std::clamp<int64_t>(counted, 1, 10000));
        if (tc.budget_is_clock) {
            // Half the control's time: more than any increment adds.
            const int64_t growth = static_cast<int64_t>(tc.base_time) * ClockUnitsPerSecond / 2;
            moves_to_go = check_control(tc.control_watch, tc.time_budget, growth, moves_to_go,
                                        tc.moves_per_control)
                              .moves_to_go;
        }
    }
    ClockReading r;
    r.clock = tc.time_budget;
    r.increment = static_cast<int64_t>(tc.time_increment) * ClockUnitsPerSecond;
    r.moves_to_go = moves_to_go;
    r.overhead = overhead;
    r.opponent_clock = tc.opponent_time;
    const MoveTime t = allocate_move_time(r);
    tc.time_budget = std::max<int64_t>(0, tc.time_budget - t.target);
    return TimeAllocation{t.target, t.maximum - t.target};
}

void log_allocation(const TimeControl& tc, const TimeAllocation& a) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "max_time = %" PRId64 " reg_time = %" PRId64 " ovr_time = %" PRId64
                  " opponents time = %" PRId64 " moves_remaining = %d\n",
                  tc.time_budget, a.regular, a.extra, tc.opponent_time, tc.moves_remaining);
    log_stream << text;
}

}  // namespace

TimeAllocation allocate_time(TimeControl& tc, int side, int64_t overhead) {
    TimeAllocation a{tc.time_budget, 0};
    const bool clock_rule = tc.base_time != 0 && tc.budget_is_clock;
    if (tc.base_time == 0 && tc.budget_is_clock) {
        // A GUI's "time" without a control (a fixed time per move): the clock
        // runs out at T, so the search stops a reserve short of it.
        a.regular = std::max<int64_t>(0, tc.time_budget - clock_reserve(tc.time_budget));
    } else if (tc.base_time != 0) {
        a = allocate_under_control(tc, side, clock_rule ? overhead : 0);
    }
    log_allocation(tc, a);
    if (!clock_rule) {
        a.regular = std::max(a.regular / 4, a.regular - overhead);
        a.extra = std::max<int64_t>(0, a.extra - overhead);
    }
    return a;
}

TimeAllocation allocate_clock_time(TimeControl& tc, int64_t own, int64_t opponent,
                                   int64_t increment, int moves_to_go, int64_t overhead, int side) {
    tc.time_budget = std::max<int64_t>(own, 0);
    tc.opponent_time = std::max<int64_t>(opponent, 0);
    tc.budget_is_clock = true;
    tc.base_time = 1;  // a control is in force; the clock itself tells how much is left of it
    tc.time_increment = clamp_int(increment / ClockUnitsPerSecond, 0, 100000000);
    tc.moves_per_control = clamp_int(moves_to_go, 0, 10000);
    // Half-moves to the control as allocate_time counts them, this one included.
    tc.moves_remaining = tc.moves_per_control > 0 ? 2 * tc.moves_per_control - side : 0;
    // The interface counts the moves to go; the clock checks its count as
    // it checks the engine's own under XBoard.
    int32_t to_go = tc.moves_per_control;
    if (to_go > 0) {
        const int64_t growth = std::max<int64_t>(increment, 0) + UciControlGrowth;
        to_go = check_control(tc.control_watch, tc.time_budget, growth, to_go, 0).moves_to_go;
    }
    ClockReading r;
    r.clock = tc.time_budget;
    r.increment = std::max<int64_t>(increment, 0);
    r.moves_to_go = to_go;
    r.overhead = overhead;
    r.opponent_clock = tc.opponent_time;
    const MoveTime t = allocate_move_time(r);
    tc.time_budget -= t.target;
    const TimeAllocation a{t.target, t.maximum - t.target};
    log_allocation(tc, a);
    return a;
}

void count_move(TimeControl& tc) {
    if (tc.base_time == 0) return;
    if (--tc.moves_remaining <= 0) tc.moves_remaining = 2 * tc.moves_per_control;
}
