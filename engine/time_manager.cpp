#include "engine/time_manager.h"

#include <algorithm>

namespace {

// Counting further ahead than this changes nothing worth having.
constexpr int32_t MaxHorizon = 50;
// The horizon is stretched by this many moves, so that the last move before
// a control takes a third of the clock, not all of it, and a control that
// comes later than counted finds time left.
constexpr int32_t HorizonMargin = 2;
// The clock is read between node batches; a fiftieth of it covers that
// slack on a loaded machine.
constexpr int64_t ClockSlackDivisor = 50;
// The hard maximum: twice the target (what the clock checks and the
// protocol's round trip add keeps the move under three times it), and never
// above half the clock.
constexpr int64_t MaxOverTarget = 2;

}  // namespace

MoveTime allocate_move_time(const ClockReading& r) {
    const int64_t clock = std::max<int64_t>(r.clock, 0);
    const int64_t overhead = std::max<int64_t>(r.overhead, 0);
    const int64_t increment = std::max<int64_t>(r.increment, 0);
    const int64_t usable = clock - overhead - clock / ClockSlackDivisor;
    if (usable < MinThinkingTime) return MoveTime{};

    const int64_t horizon =
        r.moves_to_go > 0 ? std::min(r.moves_to_go, MaxHorizon) : SuddenDeathHorizon;
    // The increments that come before the horizon's last move are time too;
    // the overhead is lost again on every move to come (up to half the
    // usable time, so that a large overhead shortens the moves, not empties them).
    const int64_t lost = std::min(overhead * horizon, usable / 2);
    const int64_t pool = usable + increment * (horizon - 1) - lost;
    int64_t target = std::min(pool / (horizon + HorizonMargin), usable / 3);

    // Behind on the clock: a smaller share, down to half at the most, never
    // nothing; the opponent's clock says nothing of what this move needs.
    if (r.opponent_clock > clock) {
        const double share =
            0.5 + 0.5 * static_cast<double>(clock) / static_cast<double>(r.opponent_clock);
        target = static_cast<int64_t>(static_cast<double>(target) * share);
    }

    int64_t maximum = std::min(target * MaxOverTarget, usable / 2);
    maximum = std::max(maximum, target);
    return MoveTime{target, maximum};
}

ControlCheck check_control(ControlWatch& watch, int64_t clock, int64_t growth, int32_t counted,
                           int32_t period) {
    counted = std::max(counted, 1);
    watch.period = std::max({watch.period, period, counted});
    const int32_t p = watch.period;
    const bool grew = watch.last_clock >= 0 && clock - watch.last_clock > growth;
    watch.last_clock = clock;
    ControlCheck c;
    if (grew) {
        // This move is the first of a control: the count should read p.
        watch.skew = (p - counted % p) % p;
        watch.overdue = false;
        c.control_came = true;
    } else if (watch.control_due) {
        watch.overdue = true;
    }
    const int32_t read = (counted - 1 + watch.skew) % p + 1;
    c.moves_to_go = watch.overdue ? std::min(OverdueControlHorizon, p) : read;
    watch.control_due = !watch.overdue && c.moves_to_go == 1;
    return c;
}
