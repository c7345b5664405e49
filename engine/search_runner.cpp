#include "engine/search_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "board/queries.h"
#include "core/log.h"
#include "engine/game.h"
#include "engine/input_reader.h"
#include "engine/strength.h"
#include "search/context.h"
#include "search/multi_pv.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/worker.h"

void stop_running_search(Game& game) {
    game.search.search_extra_budget = 0;
    game.search.stop_requested = true;
}

void take_own_clock(Game& game, const TimeAllocation& a) {
    const int64_t now = game.search.now();
    game.search.search_budget = now - game.search.search_start + a.regular;
    game.search.search_extra_budget = a.extra;
    game.search.time_limit = now + a.regular;
    // think's search (one line at full strength) runs to the hard limit, as
    // it would have from its start.
    const bool weak = is_weakened(game.strength) && !game.analysing;
    if (game.search.scaled_time && game.multipv <= 1 && !weak) run_to_hard_limit(game.search);
}

namespace {

constexpr std::chrono::milliseconds TickInterval{1000};

// The search of the game position: think's for one line at full strength,
// else the search for several lines, reported here, from which a weakened
// engine chooses its move.
Move search_game(Game& game, int64_t budget, int64_t extra_budget, int depth, const char* target) {
    const bool weak = is_weakened(game.strength) && !game.analysing;
    if ((game.multipv <= 1 && !weak) || target != nullptr)
        return think(game.search, game.worker, game.position, budget, extra_budget, depth, target);
    const LevelPlan plan = level_plan(playing_elo(game.strength));
    const int count = std::max<int>(game.multipv, plan.lines);
    const int64_t asked_nodes = game.search.search_limits.nodes;
    if (plan.nodes > 0 && (asked_nodes == 0 || plan.nodes < asked_nodes))
        game.search.search_limits.nodes = plan.nodes;
    game.report->expect_lines(game.position, game.multipv, game.table);
    const bool saved_lazy = game.search.lazy_stand_pat;
    const bool saved_selective = game.search.selective;
    const bool saved_scaled = game.search.scaled_time;
    if (weak) {
        game.search.lazy_stand_pat = false;
        game.search.selective = false;
        game.search.scaled_time = false;
    }
    const std::vector<RootLine> lines =
        think_lines(game.search, game.worker, game.position, budget, depth, count, weak);
    game.search.lazy_stand_pat = saved_lazy;
    game.search.selective = saved_selective;
    game.search.scaled_time = saved_scaled;
    game.search.search_limits.nodes = asked_nodes;
    if (lines.empty()) {
        Move none{};
        none.score = in_check(game.position) ? 1 - MateScore : 0;
        return none;
    }
    if (!weak) return lines.front().move;
    const Move chosen = pick_line(lines, plan, game.strength.seed);
    const RootLine* played = &lines.front();
    for (const RootLine& l : lines)
        if (same_move(l.move, chosen)) played = &l;
    // The last line shown is the one of the move played, and the reply it
    // expects (the ponder move, the hint) is read from it.
    Worker& w = game.worker;
    const int length = std::min<int>(static_cast<int>(played->pv.size()), PlyTableSize - 2);
    for (int j = 0; j < length; ++j) w.pv[1][1 + j] = played->pv[static_cast<size_t>(j)];
    w.pv_length[1] = 1 + length;
    game.report->show_played_line(w, *played);
    return played->move;
}

// Runs job beside the input; stop is called when a line or the end of input
// is not answered in place. No line is answered before ready() holds (or the
// job is done), so an answer never races the job's own set-up.
void beside_input(bool watching, const std::function<void()>& job, const LineAnswer& answer,
                  const std::function<void()>& stop, const std::function<bool()>& ready,
                  const ProgressTick& tick = nullptr) {
    if (!watching) {
        job();
        return;
    }
    InputReader& input = standard_input();
    std::atomic<bool> done = false;
    std::thread worker([&] {
        job();
        done = true;
        input.wake();
    });
    while (!ready() && !done) std::this_thread::yield();
    using Steady = std::chrono::steady_clock;
    Steady::time_point next_tick = Steady::now() + TickInterval;
    // Once the input has ended and the answer let the search go on, only
    // the search's end is waited for.
    bool input_over = false;
    const auto is_done = [&] { return done.load(); };
    for (;;) {
        bool line_waits = !input_over;
        if (tick == nullptr) {
            if (input_over)
                input.wait_only_for(is_done);
            else
                input.wait(is_done);
        } else {
            const auto left = std::max(
                std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - Steady::now()),
                std::chrono::milliseconds{0});
            if (input_over)
                input.wait_only_for(is_done, left);
            else
                line_waits = input.wait_for(is_done, left);
        }
        if (done) break;
        // The report keeps its pace while lines come and go.
        if (tick != nullptr && Steady::now() >= next_tick) {
            tick();
            next_tick = Steady::now() + TickInterval;
        }
        if (!line_waits) continue;
        // A line waits, or the input has ended.
        if (answer == nullptr || !answer()) {
            stop();
            break;
        }
        input_over = input.finished();
    }
    // Lines that arrive from here on wait for the front end.
    input.wait_only_for([&] { return done.load(); });
    worker.join();
}

}  // namespace

Move run_search(Game& game, bool watching, LineAnswer answer, int64_t budget, int64_t extra_budget,
                int depth, const char* target, ProgressTick tick) {
    game.search.stop_requested = false;
    game.search.search_clock_set = false;
    Move best;
    beside_input(
        watching,
        [&] {
            best = search_game(game, budget, extra_budget, depth, target);
            std::fflush(stdout);
        },
        answer, [&game] { stop_running_search(game); },
        [&game] { return game.search.search_clock_set.load(); }, tick);
    game.search.stop_requested = false;
    std::fflush(stdout);
    return best;
}

SearchProgress running_search_progress(const Game& game) {
    const Worker& w = game.worker;
    SearchProgress p;
    const int64_t now = game.search.now();
    p.elapsed = now - game.search.search_start;
    const NodeCounts helpers = game.threads.helper_nodes();
    p.nodes = w.search_stats.nodes + w.search_stats.qnodes + helpers.nodes + helpers.qnodes;
    p.depth = w.progress.depth;
    p.iteration_elapsed = now - w.progress.iteration_start;
    p.move_number = w.progress.move_number;
    p.move_count = w.progress.move_count;
    p.move = unpack_move(w.progress.move);
    return p;
}

void run_beside_input(bool watching, const std::function<void()>& job, LineAnswer answer,
                      const char* name) {
    const int64_t start = read_clock();
    beside_input(
        watching, job, answer, [] {}, [] { return true; });
    log_stream << name << " took " << (read_clock() - start) / 1000 << " ms" << std::endl;
}
