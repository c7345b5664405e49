#include "search/think.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/make_move.h"
#include "board/position.h"
#include "board/queries.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "interface/command_loop.h"
#include "interface/fen.h"
#include "interface/notation.h"
#include "interface/protocol.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "search/control.h"
#include "search/hash_table.h"
#include "search/history.h"
#include "search/node.h"
#include "search/root.h"
#include "shell/log.h"

namespace {
// Half-width of the aspiration window around the last score.
constexpr int AspirationWindow = 40;
// Score given to the best root move so that sorting puts it first.
constexpr int BestRootScore = 1000000;

inline int64_t total_nodes() { return search_stats.nodes + search_stats.qnodes; }

// Thousands of nodes per second; the odd divisor is never zero.
inline int64_t knps(int64_t elapsed) { return total_nodes() * 1000 / (elapsed | 1); }

// XBoard reads a mate in N moves as 100000 + N and mated in N as
// -100000 - N; the console keeps the engine's own figures.
int shown_score(int score) {
    if (!xboard_received || std::abs(score) <= MateThreshold) return score;
    if (score > 0) return 100000 + (MateScore - score) / 2;
    return -100000 - (score + Infinity) / 2;
}

void print_numbers(int d, int score, int64_t elapsed) {
    std::printf("%2d %5d %6" PRId64 " %9" PRId64 " ", d, shown_score(score), elapsed / 10000,
                total_nodes());
}

void store_root(int depth, int score, int bound, const Move& move) {
    tt_store(depth, score, bound, move, 0);
}

// The answer in short notation for the log: piece letter (file for a
// pawn), capture mark, destination, promotion letter.
void short_notation(const Move& m, char* out) {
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
        case Queen: *c++ = 'Q'; break;
        case Rook: *c++ = 'R'; break;
        case Bishop: *c++ = 'B'; break;
        case Knight: *c++ = 'N'; break;
        default: break;
    }
    *c = '\0';
}

void print_statistics(int64_t elapsed) {
    const SearchStats& st = search_stats;
    std::printf(
        "Knps: %" PRId64 "[r=%" PRId64 " q=%" PRId64 "(%" PRId64 "%%)]\nfh=%" PRId64
        "%% bf=%.2f\next: ck=%" PRId64 " p7=%" PRId64 " mt=%" PRId64 " 1r=%" PRId64
        " re=%" PRId64 " delay=%" PRId64 " good=%" PRId64 " \nred: nm=%" PRId64 " fc=%" PRId64
        " zg=%" PRId64 " \nht=%" PRId64 "%%\n",
        knps(elapsed), st.nodes, st.qnodes, st.qnodes * 100 / total_nodes(),
        st.fail_high_first * 100 / st.fail_high, static_cast<double>(st.branch_factor),
        st.ext_check, st.ext_pawn7, st.ext_mate, st.ext_one_reply, st.ext_recapture,
        st.ext_delay, st.ext_good, st.red_null, st.red_futile, st.red_zg,
        static_cast<int64_t>(tt_usage_percent()));
}

void write_log_summary(const Move& answer, int64_t elapsed, int last_done) {
    const SearchStats& st = search_stats;
    write_fen(position, text_buffer);
    log_stream << text_buffer << std::endl;
    short_notation(answer, text_buffer);
    log_stream << text_buffer << " " << root_score << std::endl;
    log_stream << "Knps: " << knps(elapsed) << " nodes: " << st.nodes << " qnodes: " << st.qnodes
               << "(" << st.qnodes * 100 / total_nodes() << "%)"
               << "\ndepth: " << last_done << "(" << st.max_ply << ")"
               << "\nfail-high 1: " << st.fail_high_first * 100 / st.fail_high
               << " branch factor: " << st.branch_factor << "\nextensions: check: " << st.ext_check
               << " p7: " << st.ext_pawn7 << " mate: " << st.ext_mate
               << " 1reply: " << st.ext_one_reply << " recap: " << st.ext_recapture
               << " delay: " << st.ext_delay << "(" << st.ext_good << ")"
               << "\nreductions: null: " << st.red_null << " futile: " << st.red_futile
               << "\nhash usage: " << static_cast<int64_t>(tt_usage_percent()) << "%\n\n";
}

// True when the side to move, now in check, has no reply: a reply must land
// on a square in line with or a knight's step from its king.
bool is_mated_here() {
    const Square king = position.square_of[side_to_move][0];
    generate_moves();
    for (const Move* m = list_begin(ply); m < list_end_of(ply); ++m) {
        if (relation_of(king, m->to) == 0) continue;
        if (make_move(position, *m)) {
            unmake_move(position);
            return false;
        }
    }
    return true;
}
}  // namespace

void print_pv(int depth, int score) {
    const int p = ply;
    const Move m = pv[1][p];
    bool listed = false;
    for (const Move* x = list_begin(p); x < list_end_of(p); ++x)
        if (same_move(*x, m)) listed = true;
    if (!listed) return;

    char text[MoveTextSize];
    move_to_text(m, text);
    // The line is stored in the table even when nothing is printed, so that a
    // quiet search explores the same tree as a reported one.
    if (!quiet_search) std::printf(" %s", text);
    tt_store(depth, score, Exact, m, 0);
    if (!make_move(position, m)) return;
    if (in_check(position) && !quiet_search) {
        const bool mate = ply < MaxPly && is_mated_here();
        std::printf(mate ? "#" : "+");
    }
    // Row 1 ends before column pv_length[1]: follow only the moves it holds.
    if (p + 1 < pv_length[1]) {
        generate_moves();
        print_pv(depth - 1, -score);
    }
    unmake_move(position);
}

Move think(int64_t budget, int64_t extra_budget, int depth_limit, const char* target) {
    search_budget = budget;
    search_extra_budget = extra_budget;
    root_beta = Infinity;
    search_stats.branch_factor = 0;
    root_score = -Infinity;
    root_alpha = -Infinity;

    const int64_t start = read_clock();
    search_start = start;
    last_elapsed = 0;
    ply = 1;
    time_limit = start + search_budget;
    stop_search = 0;
    iteration = 0;

    history_age();
    tt_new_search();
    clear_pv();

    Move answer = root_setup();
    reset_search_stats();

    int last_done = 0;
    int64_t prev_elapsed = 0;
    Move easy_move = empty_move;
    bool easy = false;
    int bm_hits = 0;
    bool settled = false;
    // Read at every report: input that ends a search on the user's behalf
    // may silence the rest of it.
    const auto report = [] { return !quiet_search; };

    while (iteration <= depth_limit) {
        const RootPass pass = search_root();
        const int best = pass.best;
        const int d = iteration + 1;

        if (pass.legal == 0) {
            Move none = empty_move;
            none.score = in_check(position) ? 1 - MateScore : 0;
            return none;
        }

        if (best <= root_alpha) {
            // Fail low.
            if (stop_search) {
                if (settled && best <= -Infinity) break;
                if (search_extra_budget <= 0) break;
                time_limit += search_extra_budget;
                search_extra_budget = 0;
                stop_search = 0;
                root_alpha = -Infinity;
                continue;
            }
            if (!settled) root_beta = Infinity;
            root_alpha = -Infinity;
            if (report()) {
                print_numbers(d, best, pass.elapsed);
                std::printf(" <->\n");
                std::fflush(stdout);
            }
            store_root(d, best, UpperBound, pass.iteration_best);
            settled = false;
            easy = false;
            continue;
        }

        answer = pass.iteration_best;
        answer.score = best;
        pass.best_entry->score = BestRootScore;
        root_score = best;
        sort_moves();

        if (best >= root_beta) {
            // Fail high.
            if (!settled) root_alpha = -Infinity;
            root_beta = Infinity;
            if (report()) {
                print_numbers(d, best, pass.elapsed);
                print_move(pass.iteration_best);
                std::printf(" <+>\n");
                std::fflush(stdout);
            }
            store_root(d, best, LowerBound, pass.iteration_best);
            if (stop_search) break;
            settled = false;
            continue;
        }

        // A completed iteration.
        if (report()) print_numbers(d, best, pass.elapsed);
        print_pv(d, best);
        if (report()) {
            std::printf("\n");
            std::fflush(stdout);
        }
        if (stop_search) {
            if (settled || search_extra_budget <= 0) break;
            time_limit += search_extra_budget;
            search_extra_budget = 0;
            stop_search = 0;
            continue;
        }
        if (pass.elapsed > search_budget) break;
        if (iteration >= 2 && std::abs(best) > Infinity - iteration) break;  // mate proven
        if (pass.legal < 2) break;                                          // forced move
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
            if (pass.count_above == 1 && iteration == 0) {
                easy = true;
                easy_move = pass.iteration_best;
            }
        }
        if (prev_elapsed != 0)
            search_stats.branch_factor += static_cast<float>(pass.elapsed / prev_elapsed);
        prev_elapsed = pass.elapsed;
        last_done = iteration;

        root_alpha = best - AspirationWindow > -Infinity ? best - AspirationWindow : -Infinity;
        root_beta = best + AspirationWindow < Infinity ? best + AspirationWindow : Infinity;
        ++iteration;

        if (target != nullptr) {
            move_to_text(answer, text_buffer);
            if (expected_moves_name(target, answer, text_buffer)) {
                if (++bm_hits > 2) break;  // three completed iterations agreed
            } else {
                bm_hits = 0;
            }
        }
        settled = true;
    }

    search_stats.branch_factor =
        last_done > 1 ? search_stats.branch_factor / static_cast<float>(last_done - 1) : -1.0f;
    // The clock can stop the first iteration before any root move has a
    // value; the static score then stands in, so that no caller reads the
    // bare window bound as a lost position (and resigns on it).
    if (root_score <= -Infinity) root_score = evaluate();
    const int64_t elapsed = read_clock() - start;
    if (say_mode != 0 && report()) print_statistics(elapsed);
    answer.score = root_score;
    write_log_summary(answer, elapsed, last_done);
    return answer;
}
