#include "search/think.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/listener.h"
#include "search/multi_pv.h"
#include "search/node.h"
#include "search/root.h"
#include "search/soft_limit.h"
#include "search/threads.h"
#include "search/worker.h"

namespace {
// Half-width of the aspiration window around the last score.
constexpr int AspirationWindow = 40;
// A scaled search plays its easy move early only when the move also took
// this share of the root's nodes: the others were refuted at once.
constexpr double EasyShare = 0.9;
// The completed iterations before the budget is scaled: the first ones say
// little about the move.
constexpr int FirstScaledIteration = 4;

void store_root(const Worker& w, int depth, int score, int bound, const Move& move) {
    tt_store(*w.table, w.position, depth, score, bound, move, 0);
}

// Row 1 of the principal variation from the worker's ply on, each of its
// positions stored in the table as exact, into line. A move that is not one
// of its position's moves ends the line before it; one that make_move
// refuses ends it after it.
void collect_pv(Worker& w, int depth, int score, std::vector<Move>& line) {
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    const int p = position.ply;
    const Move m = w.pv[1][p];
    bool listed = false;
    for (const Move* x = move_stack.list_begin(p); x < move_stack.list_end_of(p); ++x)
        if (same_move(*x, m)) listed = true;
    if (!listed) return;
    line.push_back(m);
    tt_store(*w.table, position, depth, score, Exact, m, 0);
    if (!make_move(position, m)) return;
    // Row 1 ends before column pv_length[1]: follow only the moves it holds.
    if (p + 1 < w.pv_length[1]) {
        generate_moves(position, move_stack, w.history);
        collect_pv(w, depth - 1, -score, line);
    }
    unmake_move(position);
}

// The best move searched so far leads the root list from here on.
void put_first(Worker& w, const RootPass& pass) {
    pass.best_entry->score = ScoreHashMove;
    sort_moves(w.move_stack, w.position.ply);
}

// The stop rules of a completed iteration, for one line or several: the
// budget (limit) spent, a mate proven or, when asked, the side to move proven
// mated, the mate asked for found, a forced move.
bool search_is_done(const SearchContext& ctx, const Worker& w, int best, int64_t elapsed, int legal,
                    bool stop_when_lost, int64_t limit) {
    if (elapsed > limit) return true;
    if (w.iteration >= 2 && std::abs(best) > Infinity - w.iteration) return true;
    if (stop_when_lost && best < -MateThreshold) return true;
    if (ctx.search_limits.mate > 0 && best >= MateScore - 2 * ctx.search_limits.mate) return true;
    return legal < 2;
}

// Windows of the next iteration about its score.
void aspire(Worker& w, int best) {
    w.root_alpha = best - AspirationWindow > -Infinity ? best - AspirationWindow : -Infinity;
    w.root_beta = best + AspirationWindow < Infinity ? best + AspirationWindow : Infinity;
}
}  // namespace

void begin_search(SearchContext& ctx, Worker& w, const Position& root, int64_t budget,
                  int64_t extra_budget) {
    w.context = &ctx;
    w.table = ctx.table;
    // The first engine scored bishop and knight against a bare king as a
    // draw; its search keeps that score (the helpers copy it at their start).
    w.eval.bishop_knight_mates = !ctx.classic;
    // The entries this thread takes are counted in the table's own figure.
    usage_counter = &ctx.table->usage;
    start_from(w, root);
    ctx.search_budget = budget;
    ctx.search_extra_budget = extra_budget;
    w.root_beta = Infinity;
    w.search_stats.branch_factor = 0;
    w.root_score = -Infinity;
    w.root_alpha = -Infinity;

    const int64_t start = ctx.now();
    ctx.search_start = start;
    ctx.poll_mask = poll_mask_for(ctx.search_limits.nodes);
    w.last_elapsed = 0;
    w.position.ply = 1;
    ctx.time_limit = start + ctx.search_budget;
    ctx.stop_search = 0;
    ctx.search_clock_set = true;
    w.iteration = 0;
    w.completed_depth = 0;

    history_age(w.history);
    tt_new_search(*w.table);
    clear_pv(w);
    w.progress.depth = 0;
    w.progress.move_number = 0;
}

bool deepen(Worker& w, int depth_limit, const char* target, LinesSearch* several, Move& answer,
            int& last_done) {
    SearchContext& ctx = *w.context;
    SearchListener* const listener = is_main(w) ? ctx.listener : nullptr;
    const bool main = is_main(w);
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;

    int64_t prev_elapsed = 0;
    // The best move of the last reported iteration.
    Move previous_best = EmptyMove;
    // An easy move: the first iteration found one root move above the
    // window and every later iteration still prefers it; once it has had a
    // fifth of the budget it is played.
    Move easy_move = EmptyMove;
    bool easy = false;
    // Test positions: completed iterations in a row whose answer is one of
    // the expected moves.
    int bm_hits = 0;
    // True once an iteration has completed inside its window, false after
    // every fail-high or fail-low: an unsettled pass may take the extra
    // budget, and its re-search widens the other side of the window too.
    bool settled = false;
    // A search on its own clock scales its budget by the iterations' trend.
    const bool scaled = ctx.scaled_time && target == nullptr && several == nullptr;
    TrendTracker trend;
    // The lower end of the window the iteration under way began with.
    int iteration_alpha = w.root_alpha;
    int alpha_of = w.iteration;

    while (w.iteration <= depth_limit) {
        if (alpha_of != w.iteration) {
            iteration_alpha = w.root_alpha;
            alpha_of = w.iteration;
        }
        if (several != nullptr) {
            // Several lines (searched by the main worker alone: its helpers
            // deepen one line each): one windowed search of each line.
            if (!search_lines(w, *several)) break;
            const std::vector<RootLine>& lines = several->lines;
            w.root_score = lines.front().score;
            if (listener != nullptr) {
                LinesReport report;
                report.depth = w.iteration + 1;
                report.seldepth = std::max(w.search_stats.max_ply - 1, report.depth);
                report.nodes =
                    w.search_stats.nodes + w.search_stats.qnodes + ctx.helper_node_total();
                report.elapsed = w.last_elapsed;
                report.lines = &lines;
                listener->on_lines(report);
            }
            if (search_is_done(ctx, w, lines.front().score, w.last_elapsed, several->legal,
                               several->stop_when_lost, ctx.search_budget))
                break;
            ++w.iteration;
            continue;
        }
        if (!main) {
            // A helper goes on until the main worker ends the search, and
            // leaves out its share of the iterations.
            if (ctx.threads->search_over()) break;
            if (skips_iteration(w.thread_index, w.iteration)) {
                ++w.iteration;
                continue;
            }
        }
        const RootPass pass = search_root(w);
        const int best = pass.best;
        const int d = w.iteration + 1;

        if (!main && ctx.stop_search) {
            // The main worker's clock ran out: it ends the search or grants
            // more time, and the pass is searched again then.
            while (ctx.stop_search && !ctx.threads->search_over()) std::this_thread::yield();
            continue;
        }

        if (pass.legal == 0) {
            answer = EmptyMove;
            answer.score = in_check(position) ? 1 - MateScore : 0;
            return false;
        }

        if (best <= w.root_alpha) {
            // Fail low.
            if (main) {
                if (ctx.stop_search) {
                    if (settled && best <= -Infinity) break;
                    if (ctx.search_extra_budget <= 0) break;
                    ctx.time_limit += ctx.search_extra_budget;
                    ctx.search_extra_budget = 0;
                    ctx.stop_search = 0;
                    w.root_alpha = -Infinity;
                    continue;
                }
                if (!settled) w.root_beta = Infinity;
            }
            w.root_alpha = -Infinity;
            if (!main) continue;
            if (listener != nullptr) listener->on_fail_low(w, d, best, pass.elapsed, answer);
            store_root(w, d, best, UpperBound, pass.iteration_best);
            settled = false;
            easy = false;
            continue;
        }

        // Cut short, a pass whose best is the first move's fail-low from
        // the window it began with knows only that move's score at the new
        // depth: the answer and its score (which resignation and the draw
        // offer read) stay those of the last completed iteration.
        if (main && ctx.stop_search && pass.best_first && best <= iteration_alpha &&
            w.iteration > 0)
            break;
        if (main) {
            answer = pass.iteration_best;
            answer.score = best;
            w.root_score = best;
        }
        put_first(w, pass);

        if (best >= w.root_beta) {
            // Fail high.
            w.root_beta = Infinity;
            if (!main) continue;
            if (!settled) w.root_alpha = -Infinity;
            if (listener != nullptr)
                listener->on_fail_high(w, d, best, pass.elapsed, pass.iteration_best);
            store_root(w, d, best, LowerBound, pass.iteration_best);
            if (ctx.stop_search) break;
            settled = false;
            continue;
        }

        if (!main) {
            aspire(w, best);
            ++w.iteration;
            continue;
        }

        // A completed iteration, or one the clock or a stop cut short: that
        // one is reported at the depth last completed, and its score as a
        // bound when its best move is new.
        const bool cut = ctx.stop_search != 0;
        const bool new_best = !same_move(pass.iteration_best, previous_best);
        IterationReport report;
        report.depth = cut && d > 1 ? d - 1 : d;
        report.iteration = d;
        report.score = best;
        report.bound = cut && new_best ? LowerBound : Exact;
        report.elapsed = pass.elapsed;
        w.completed_depth = report.depth;
        // The line is stored in the table even when nobody listens, so that
        // a silent search explores the same tree as a reported one.
        collect_pv(w, d, best, report.line);
        if (listener != nullptr) listener->on_iteration(w, report);
        previous_best = pass.iteration_best;
        if (ctx.stop_search) {
            if (settled || ctx.search_extra_budget <= 0) break;
            ctx.time_limit += ctx.search_extra_budget;
            ctx.search_extra_budget = 0;
            ctx.stop_search = 0;
            continue;
        }
        int64_t limit = ctx.search_budget;
        // A search with no room above its budget (a fixed time a move)
        // spends the budget whole.
        const int64_t hard = ctx.time_limit - ctx.search_start;
        const bool clocked = scaled && hard > limit;
        if (clocked) {
            trend.add(pack_move(pass.iteration_best), best, pass.best_nodes, pass.root_nodes);
            if (d >= FirstScaledIteration) limit = soft_limit(limit, hard, trend.trend());
        }
        if (search_is_done(ctx, w, best, pass.elapsed, pass.legal, false, limit)) break;
        if (target == nullptr) {
            if (easy) {
                if (same_move(pass.iteration_best, easy_move)) {
                    // The score with which the engine's previous move was played.
                    const int n = position.undo_count;
                    const int previous = n >= 3 ? position.undo[n - 2].move.score : 0;
                    if (pass.elapsed > ctx.search_budget / 5 &&
                        best > previous - AspirationWindow &&
                        (!clocked || trend.trend().best_share >= EasyShare))
                        break;
                } else {
                    easy = false;
                }
            }
            if (pass.count_above == 1 && w.iteration == 0) {
                easy = true;
                easy_move = pass.iteration_best;
            }
        }
        if (prev_elapsed != 0)
            w.search_stats.branch_factor += static_cast<float>(pass.elapsed / prev_elapsed);
        prev_elapsed = pass.elapsed;
        last_done = w.iteration;

        aspire(w, best);
        ++w.iteration;

        if (target != nullptr) {
            char text[MoveTextSize];
            move_to_text(position, move_stack, answer, text);
            if (expected_moves_name(target, answer, text)) {
                if (++bm_hits > 2) break;  // three completed iterations agreed
            } else {
                bm_hits = 0;
            }
        }
        settled = true;
    }
    return true;
}

void run_to_hard_limit(SearchContext& ctx) {
    ctx.time_limit = ctx.time_limit + ctx.search_extra_budget;
    ctx.search_extra_budget = 0;
}

bool skips_iteration(int index, int k) {
    if (k == 0) return false;
    int span = 1;
    int phase = index - 1;
    while (phase >= 2 * span) {
        phase -= 2 * span;
        ++span;
    }
    return ((k + phase) / span) % 2 == 1;
}

Move think(SearchContext& ctx, Worker& w, const Position& root, int64_t budget,
           int64_t extra_budget, int depth_limit, const char* target) {
    begin_search(ctx, w, root, budget, extra_budget);
    if (ctx.scaled_time && target == nullptr) run_to_hard_limit(ctx);
    Move answer = root_setup(w);
    w.search_stats = SearchStats{};
    if (ctx.threads != nullptr) ctx.threads->start(ctx, w, *w.eval.pawns);

    int last_done = 0;
    const bool legal = deepen(w, depth_limit, target, nullptr, answer, last_done);
    if (ctx.threads != nullptr) ctx.threads->stop();
    if (!legal) return answer;

    w.search_stats.branch_factor =
        last_done > 1 ? w.search_stats.branch_factor / static_cast<float>(last_done - 1) : -1.0f;
    // The clock can stop the first iteration before any root move has a
    // value; the static score then stands in, so that no caller reads the
    // bare window bound as a lost position (and resigns on it).
    if (w.root_score <= -Infinity) w.root_score = evaluate(w.position, w.eval);
    answer.score = w.root_score;
    if (ctx.listener != nullptr)
        ctx.listener->on_finished(w, answer, ctx.now() - ctx.search_start, last_done);
    return answer;
}

std::vector<RootLine> think_lines(SearchContext& ctx, Worker& w, const Position& root,
                                  int64_t budget, int depth_limit, int count, bool stop_when_lost) {
    begin_search(ctx, w, root, budget, 0);
    const Move fallback = root_setup(w);
    w.search_stats = SearchStats{};

    LinesSearch several;
    several.legal = legal_root_moves(w);
    several.count = std::min(count, several.legal);
    several.stop_when_lost = stop_when_lost;
    if (several.count <= 0) return {};
    if (ctx.threads != nullptr) ctx.threads->start(ctx, w, *w.eval.pawns);
    Move answer = fallback;
    int last_done = 0;
    deepen(w, depth_limit, nullptr, &several, answer, last_done);
    if (ctx.threads != nullptr) ctx.threads->stop();

    std::vector<RootLine>& lines = several.lines;
    // A search stopped before its first line is found plays what one line
    // would then play: the table's move or the first legal one.
    if (lines.empty()) {
        RootLine l;
        l.move = fallback;
        l.score = w.root_score > -Infinity ? w.root_score : evaluate(w.position, w.eval);
        l.move.score = l.score;
        l.pv.push_back(l.move);
        lines.push_back(l);
    }
    return lines;
}
