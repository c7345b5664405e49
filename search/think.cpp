#include "search/think.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "board/tables.h"
#include "core/log.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "movegen/notation.h"
#include "search/control.h"
#include "search/hash_table.h"
#include "search/node.h"
#include "search/root.h"
#include "search/threads.h"
#include "search/uci_report.h"
#include "search/worker.h"

namespace {
// Half-width of the aspiration window around the last score.
constexpr int AspirationWindow = 40;

// The counts of every searching thread.
NodeCounts all_nodes(const SearchStats& st) {
    NodeCounts c = helper_nodes();
    c.nodes += st.nodes;
    c.qnodes += st.qnodes;
    return c;
}

inline int64_t total_nodes(const NodeCounts& c) { return c.nodes + c.qnodes; }

// Thousands of nodes per second; the odd divisor is never zero.
inline int64_t knps(const NodeCounts& c, int64_t elapsed) {
    return total_nodes(c) * 1000 / (elapsed | 1);
}

// XBoard reads a mate in N moves as 100000 + N and mated in N as
// -100000 - N; the console keeps the engine's own figures.
int shown_score(int score) {
    if (!xboard_mate_scores || std::abs(score) <= MateThreshold) return score;
    if (score > 0) return 100000 + (MateScore - score) / 2;
    return -100000 - (score + Infinity) / 2;
}

void print_numbers(const Worker& w, int d, int score, int64_t elapsed) {
    std::printf("%2d %5d %6" PRId64 " %9" PRId64 " ", d, shown_score(score), elapsed / 10000,
                total_nodes(all_nodes(w.search_stats)));
}

void store_root(const Worker& w, int depth, int score, int bound, const Move& move) {
    tt_store(w.position, depth, score, bound, move, 0);
}

// The answer in short notation for the log: piece letter (file for a
// pawn), capture mark, destination, promotion letter.
void short_notation(const Position& position, const Move& m, char* out) {
    static constexpr char letters[] = "KQRBN";
    char* c = out;
    const bool capture = is_capture_kind(m.kind);
    const PieceType t = on_board(m.from) ? position.board[m.from].type : Empty;
    if (t == Pawn) {
        if (capture) *c++ = static_cast<char>('a' + file_of(m.from));
    } else {
        *c++ = t < Pawn ? letters[t] : '?';
    }
    if (capture) *c++ = 'x';
    if (on_board(m.to)) {
        *c++ = static_cast<char>('a' + file_of(m.to));
        *c++ = static_cast<char>('8' - row_of(m.to));
    }
    switch (promotion_piece(m.kind)) {
        case Queen:
            *c++ = 'Q';
            break;
        case Rook:
            *c++ = 'R';
            break;
        case Bishop:
            *c++ = 'B';
            break;
        case Knight:
            *c++ = 'N';
            break;
        default:
            break;
    }
    *c = '\0';
}

// The columns of kinds of extension and reduction this search does not make
// (delay, good, fc, zg; futile in the log) stay, at 0, where their readers
// expect them.
void print_statistics(const SearchStats& st, int64_t elapsed) {
    const NodeCounts c = all_nodes(st);
    std::printf("Knps: %" PRId64 "[r=%" PRId64 " q=%" PRId64 "(%" PRId64 "%%)]\nfh=%" PRId64
                "%% bf=%.2f\next: ck=%" PRId64 " p7=%" PRId64 " mt=%" PRId64 " 1r=%" PRId64
                " re=%" PRId64 " delay=0 good=0 \nred: nm=%" PRId64 " fc=0 zg=0 \nht=%" PRId64
                "%%\n",
                knps(c, elapsed), c.nodes, c.qnodes, c.qnodes * 100 / total_nodes(c),
                st.fail_high_first * 100 / st.fail_high, static_cast<double>(st.branch_factor),
                st.ext_check, st.ext_pawn7, st.ext_mate, st.ext_one_reply, st.ext_recapture,
                st.red_null, static_cast<int64_t>(tt_usage_percent()));
}

void write_log_summary(const Worker& w, const Move& answer, int64_t elapsed, int last_done) {
    const SearchStats& st = w.search_stats;
    const NodeCounts c = all_nodes(st);
    char fen[FenTextSize];
    write_fen(w.position, fen);
    log_stream << fen << std::endl;
    char notation[MoveTextSize];
    short_notation(w.position, answer, notation);
    log_stream << notation << " " << w.root_score << std::endl;
    log_stream << "Knps: " << knps(c, elapsed) << " nodes: " << c.nodes << " qnodes: " << c.qnodes
               << "(" << c.qnodes * 100 / total_nodes(c) << "%)"
               << "\ndepth: " << last_done << "(" << st.max_ply << ")"
               << "\nfail-high 1: " << st.fail_high_first * 100 / st.fail_high
               << " branch factor: " << st.branch_factor << "\nextensions: check: " << st.ext_check
               << " p7: " << st.ext_pawn7 << " mate: " << st.ext_mate
               << " 1reply: " << st.ext_one_reply << " recap: " << st.ext_recapture
               << " delay: 0(0)"
               << "\nreductions: null: " << st.red_null << " futile: 0"
               << "\nhash usage: " << static_cast<int64_t>(tt_usage_percent()) << "%\n\n";
}

// True when the side to move, now in check, has no reply: a reply must land
// on a square in line with or a knight's step from its king.
bool is_mated_here(Worker& w) {
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    const Square king = position.square_of[position.side_to_move][0];
    generate_moves(position, move_stack, w.history);
    for (const Move* m = move_stack.list_begin(position.ply);
         m < move_stack.list_end_of(position.ply); ++m) {
        if (relation_of(king, m->to) == 0) continue;
        if (make_move(position, *m)) {
            unmake_move(position);
            return false;
        }
    }
    return true;
}
}  // namespace

void print_pv(Worker& w, int depth, int score) {
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;
    const int p = position.ply;
    const Move m = w.pv[1][p];
    bool listed = false;
    for (const Move* x = move_stack.list_begin(p); x < move_stack.list_end_of(p); ++x)
        if (same_move(*x, m)) listed = true;
    if (!listed) return;

    char text[MoveTextSize];
    if (uci_report)
        long_algebraic_text(position, m, text);
    else
        move_to_text(position, move_stack, m, text);
    // The line is stored in the table even when nothing is printed, so that a
    // quiet search explores the same tree as a reported one.
    if (!quiet_search) std::printf(uci_report && p == 1 ? " pv %s" : " %s", text);
    tt_store(position, depth, score, Exact, m, 0);
    if (!make_move(position, m)) return;
    if (in_check(position) && !quiet_search && !uci_report) {
        const bool mate = position.ply < MaxPly && is_mated_here(w);
        std::printf(mate ? "#" : "+");
    }
    // Row 1 ends before column pv_length[1]: follow only the moves it holds.
    if (p + 1 < w.pv_length[1]) {
        generate_moves(position, move_stack, w.history);
        print_pv(w, depth - 1, -score);
    }
    unmake_move(position);
}

void begin_search(Worker& w, const Position& root, int64_t budget, int64_t extra_budget) {
    start_from(w, root);
    search_budget = budget;
    search_extra_budget = extra_budget;
    w.root_beta = Infinity;
    w.search_stats.branch_factor = 0;
    w.root_score = -Infinity;
    w.root_alpha = -Infinity;

    const int64_t start = read_clock();
    search_start = start;
    poll_mask = poll_mask_for(search_limits.nodes);
    w.last_elapsed = 0;
    w.position.ply = 1;
    time_limit = start + search_budget;
    stop_search = 0;
    search_clock_set = true;
    w.iteration = 0;
    w.completed_depth = 0;

    history_age(w.history);
    tt_new_search();
    clear_pv(w);
    w.progress.depth = 0;
    w.progress.move_number = 0;
}

Move think(Worker& w, const Position& root, int64_t budget, int64_t extra_budget, int depth_limit,
           const char* target) {
    begin_search(w, root, budget, extra_budget);
    Position& position = w.position;
    MoveStack& move_stack = w.move_stack;

    Move answer = root_setup(w);
    w.search_stats = SearchStats{};
    start_helpers(w);

    int last_done = 0;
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
    // Read at every report: input that ends a search on the user's behalf
    // may silence the rest of it.
    const auto report = [] { return !quiet_search; };

    while (w.iteration <= depth_limit) {
        const RootPass pass = search_root(w);
        const int best = pass.best;
        const int d = w.iteration + 1;

        if (pass.legal == 0) {
            stop_helpers();
            Move none = EmptyMove;
            none.score = in_check(position) ? 1 - MateScore : 0;
            return none;
        }

        if (best <= w.root_alpha) {
            // Fail low.
            if (stop_search) {
                if (settled && best <= -Infinity) break;
                if (search_extra_budget <= 0) break;
                time_limit += search_extra_budget;
                search_extra_budget = 0;
                stop_search = 0;
                w.root_alpha = -Infinity;
                continue;
            }
            if (!settled) w.root_beta = Infinity;
            w.root_alpha = -Infinity;
            if (report()) {
                // A front end may print beside the search: a line is written whole.
                flockfile(stdout);
                if (uci_report) {
                    print_uci_numbers(w, d, best, UpperBound);
                    std::printf("\n");
                } else if (xboard_mate_scores) {
                    // An interface reads the text after the numbers as moves:
                    // the move that failed low, with its mark, or no line.
                    if (answer.to != OffBoard) {
                        char text[MoveTextSize];
                        move_to_text(position, move_stack, answer, text);
                        print_numbers(w, d, best, pass.elapsed);
                        std::printf("%s?\n", text);
                    }
                } else {
                    print_numbers(w, d, best, pass.elapsed);
                    std::printf(" <->\n");
                }
                std::fflush(stdout);
                funlockfile(stdout);
            }
            store_root(w, d, best, UpperBound, pass.iteration_best);
            settled = false;
            easy = false;
            continue;
        }

        answer = pass.iteration_best;
        answer.score = best;
        pass.best_entry->score = ScoreHashMove;  // sorts the best move first
        w.root_score = best;
        sort_moves(move_stack, position.ply);

        if (best >= w.root_beta) {
            // Fail high.
            if (!settled) w.root_alpha = -Infinity;
            w.root_beta = Infinity;
            if (report()) {
                flockfile(stdout);
                if (uci_report) {
                    char text[MoveTextSize];
                    long_algebraic_text(position, pass.iteration_best, text);
                    print_uci_numbers(w, d, best, LowerBound);
                    std::printf(" pv %s", text);
                } else if (xboard_mate_scores) {
                    char text[MoveTextSize];
                    move_to_text(position, move_stack, pass.iteration_best, text);
                    print_numbers(w, d, best, pass.elapsed);
                    std::printf("%s!", text);
                } else {
                    print_numbers(w, d, best, pass.elapsed);
                    print_move(position, move_stack, pass.iteration_best);
                    std::printf(" <+>");
                }
                std::printf("\n");
                std::fflush(stdout);
                funlockfile(stdout);
            }
            store_root(w, d, best, LowerBound, pass.iteration_best);
            if (stop_search) break;
            settled = false;
            continue;
        }

        // A completed iteration, or one the clock or a stop cut short: that
        // one is reported at the depth last completed, and under UCI its
        // score as a bound when its best move is new.
        const bool cut = stop_search != 0;
        const bool new_best = !same_move(pass.iteration_best, previous_best);
        const int shown_depth = cut && d > 1 ? d - 1 : d;
        w.completed_depth = shown_depth;
        if (report()) {
            flockfile(stdout);
            if (uci_report)
                print_uci_numbers(w, shown_depth, best, cut && new_best ? LowerBound : Exact);
            else
                print_numbers(w, shown_depth, best, pass.elapsed);
        }
        print_pv(w, d, best);
        if (report()) {
            std::printf("\n");
            std::fflush(stdout);
            funlockfile(stdout);
        }
        previous_best = pass.iteration_best;
        if (stop_search) {
            if (settled || search_extra_budget <= 0) break;
            time_limit += search_extra_budget;
            search_extra_budget = 0;
            stop_search = 0;
            continue;
        }
        if (pass.elapsed > search_budget) break;
        if (w.iteration >= 2 && std::abs(best) > Infinity - w.iteration) break;  // mate proven
        if (search_limits.mate > 0 && best >= MateScore - 2 * search_limits.mate)
            break;                  // the mate asked for
        if (pass.legal < 2) break;  // forced move
        if (target == nullptr) {
            if (easy) {
                if (same_move(pass.iteration_best, easy_move)) {
                    // The score with which the engine's previous move was played.
                    const int n = position.undo_count;
                    const int previous = n >= 3 ? position.undo[n - 2].move.score : 0;
                    if (pass.elapsed > search_budget / 5 && best > previous - AspirationWindow)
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

        w.root_alpha = best - AspirationWindow > -Infinity ? best - AspirationWindow : -Infinity;
        w.root_beta = best + AspirationWindow < Infinity ? best + AspirationWindow : Infinity;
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
    stop_helpers();

    w.search_stats.branch_factor =
        last_done > 1 ? w.search_stats.branch_factor / static_cast<float>(last_done - 1) : -1.0f;
    // The clock can stop the first iteration before any root move has a
    // value; the static score then stands in, so that no caller reads the
    // bare window bound as a lost position (and resigns on it).
    if (w.root_score <= -Infinity) w.root_score = evaluate(position, w.eval);
    const int64_t elapsed = read_clock() - search_start;
    if (say_mode != SayQuiet && report()) print_statistics(w.search_stats, elapsed);
    answer.score = w.root_score;
    write_log_summary(w, answer, elapsed, last_done);
    return answer;
}
