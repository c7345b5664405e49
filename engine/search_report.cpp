#include "engine/search_report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/ply_limits.h"
#include "board/queries.h"
#include "board/tables.h"
#include "core/log.h"
#include "engine/lines_output.h"
#include "movegen/generate.h"
#include "movegen/history.h"
#include "movegen/move.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/threads.h"
#include "search/worker.h"

namespace {

NodeCounts all_nodes(const Worker& w) {
    NodeCounts c;
    if (w.context != nullptr && w.context->threads != nullptr)
        c = w.context->threads->helper_nodes();
    c.nodes += w.search_stats.nodes;
    c.qnodes += w.search_stats.qnodes;
    return c;
}

inline int64_t total_nodes(const NodeCounts& c) { return c.nodes + c.qnodes; }

// Thousands of nodes per second; the odd divisor is never zero.
inline int64_t knps(const NodeCounts& c, int64_t elapsed) {
    return total_nodes(c) * 1000 / (elapsed | 1);
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return std::string(buffer, n < 0 ? 0 : std::min<size_t>(n, sizeof buffer - 1));
}

// A front end may print beside the search: a line is written whole. The
// quiet flag is read again under the lock, since a front end may have
// silenced the report while the line was being put together (a GUI that
// has moved on would read it as a line about its new position).
void write_line(const std::string& text, const std::atomic<bool>& quiet) {
    flockfile(stdout);
    if (!quiet) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    funlockfile(stdout);
}

// True when the side to move, now in check, has no reply: a reply must land
// on a square in line with or a knight's step from its king.
bool is_mated_here(Position& position, MoveStack& move_stack, History& history) {
    const Square king = position.square_of[position.side_to_move][0];
    generate_moves(position, move_stack, history);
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

// The answer in short notation for the log: piece letter (file for a
// pawn), capture mark, destination, promotion letter.
std::string short_notation(const Position& position, const Move& m) {
    static constexpr char Letters[] = "KQRBN";
    std::string out;
    const bool capture = is_capture_kind(m.kind);
    const PieceType t = on_board(m.from) ? position.board[m.from].type : Empty;
    if (t == Pawn) {
        if (capture) out += static_cast<char>('a' + file_of(m.from));
    } else {
        out += t < Pawn ? Letters[t] : '?';
    }
    if (capture) out += 'x';
    if (on_board(m.to)) {
        out += static_cast<char>('a' + file_of(m.to));
        out += static_cast<char>('8' - row_of(m.to));
    }
    switch (promotion_piece(m.kind)) {
        case Queen:
            out += 'Q';
            break;
        case Rook:
            out += 'R';
            break;
        case Bishop:
            out += 'B';
            break;
        case Knight:
            out += 'N';
            break;
        default:
            break;
    }
    return out;
}

void write_log_summary(const Worker& w, const Move& answer, int64_t elapsed, int last_done) {
    const SearchStats& st = w.search_stats;
    const NodeCounts c = all_nodes(w);
    char fen[FenTextSize];
    write_fen(w.position, fen);
    log_stream << fen << std::endl;
    log_stream << short_notation(w.position, answer) << " " << w.root_score << std::endl;
    log_stream << "Knps: " << knps(c, elapsed) << " nodes: " << c.nodes << " qnodes: " << c.qnodes
               << "(" << c.qnodes * 100 / total_nodes(c) << "%)"
               << "\ndepth: " << last_done << "(" << st.max_ply << ")"
               << "\nfail-high 1: " << st.fail_high_first * 100 / st.fail_high
               << " branch factor: " << st.branch_factor << "\nextensions: check: " << st.ext_check
               << " p7: " << st.ext_pawn7 << " mate: " << st.ext_mate
               << " 1reply: " << st.ext_one_reply << " recap: " << st.ext_recapture
               << " delay: " << st.ext_delay << "(" << st.ext_good << ")"
               << "\nreductions: null: " << st.red_null << " futile: " << st.red_futile
               << "\nhash usage: " << static_cast<int64_t>(tt_usage_percent(*w.table)) << "%\n\n";
}

}  // namespace

std::string algebraic_text(const Position& p, const MoveStack& s, const Move& m) {
    char text[MoveTextSize];
    move_to_text(p, s, m, text);
    return text;
}

std::string coordinate_move_text(const Position& p, const Move& m) {
    char text[MoveTextSize];
    long_algebraic_text(p, m, text);
    return text;
}

SearchReport::SearchReport() : scratch_(std::make_unique<Scratch>()) {}
SearchReport::~SearchReport() = default;

void SearchReport::expect_lines(const Position& root, int shown, const TransTable& table) {
    lines_ = std::make_unique<LinesOutput>(root, table);
    lines_shown_ = shown;
    last_lines_ = LinesReport{};
}

std::string SearchReport::numbers(const Worker& w, int depth, int score, int64_t elapsed) const {
    const int shown = shown_score(score);
    return format("%2d %5d %6" PRId64 " %9" PRId64 " ", depth, shown, elapsed / 10000,
                  total_nodes(all_nodes(w)));
}

void SearchReport::on_current_move(const Worker& w, int depth, int number, int count,
                                   const Move& move) {
    if (!say || quiet) return;
    const std::string text = format("%2d[%2d]   %6" PRId64 " %3d/%3d ", depth,
                                    w.search_stats.max_ply, w.last_elapsed / 10000, number, count) +
                             " " + algebraic_text(w.position, w.move_stack, move) + "  \r";
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void SearchReport::write_line(const std::string& text) const { ::write_line(text, quiet); }

void SearchReport::on_fail_low(const Worker& w, int depth, int score, int64_t elapsed,
                               const Move&) {
    if (quiet) return;
    write_line(numbers(w, depth, score, elapsed) + " <->\n");
}

void SearchReport::on_fail_high(const Worker& w, int depth, int score, int64_t elapsed,
                                const Move& move) {
    if (quiet) return;
    write_line(numbers(w, depth, score, elapsed) + " " +
               algebraic_text(w.position, w.move_stack, move) + " <+>\n");
}

std::string SearchReport::iteration_numbers(const Worker& w, const IterationReport& r) const {
    // A cut iteration's new best move is shown at the iteration's own depth.
    const int depth = r.bound == LowerBound ? r.iteration : r.depth;
    return numbers(w, depth, r.score, r.elapsed);
}

std::string SearchReport::line_move(const Worker& w, const Position& p, const MoveStack& s,
                                    const Move& m, int made) const {
    std::string text = " ";
    // The first in the worker's own root list, as the search saw it.
    text += made == 0 ? algebraic_text(w.position, w.move_stack, m) : algebraic_text(p, s, m);
    return text;
}

std::string SearchReport::after_line_move(Position& p, MoveStack& s) {
    if (!in_check(p)) return "";
    const bool mate = p.ply < MaxPly && is_mated_here(p, s, scratch_->history);
    return mate ? "#" : "+";
}

void SearchReport::on_iteration(const Worker& w, const IterationReport& r) {
    if (quiet) return;
    std::string text = iteration_numbers(w, r);
    // The moves are written in the positions they are played in, on a copy
    // of the root.
    Position& p = scratch_->position;
    MoveStack& s = scratch_->stack;
    p = w.position;
    s.reset_base();
    int made = 0;
    for (const Move& m : r.line) {
        generate_moves(p, s, scratch_->history);
        text += line_move(w, p, s, m, made);
        if (!make_move(p, m)) break;
        ++made;
        text += after_line_move(p, s);
    }
    while (made-- > 0) unmake_move(p);
    write_line(text + "\n");
}

void SearchReport::on_lines(const LinesReport& r) {
    if (quiet || lines_ == nullptr) return;
    lines_->print(r, lines_shown_, uci_lines(), xboard_scores(), show_wdl);
    last_lines_ = r;
    last_lines_.lines = nullptr;
}

void SearchReport::show_played_line(const Worker& w, const RootLine& line) {
    if (quiet || lines_ == nullptr) return;
    const std::vector<RootLine> one{line};
    LinesReport r = last_lines_;
    if (r.depth == 0) {
        // The budget ran out before the first iteration was done.
        r.depth = 1;
        r.seldepth = 1;
        r.nodes = total_nodes(all_nodes(w));
        r.elapsed = w.last_elapsed;
    }
    r.lines = &one;
    lines_->print(r, 1, uci_lines(), xboard_scores(), show_wdl);
}

void SearchReport::on_finished(const Worker& w, const Move& answer, int64_t elapsed,
                               int last_done) {
    if (say && !quiet) {
        // delay and good: reduced moves searched again at full depth, and
        // those of them that raised alpha; fc: quiet moves pruned; zg: moves
        // searched first at a reduced depth.
        const SearchStats& st = w.search_stats;
        const NodeCounts c = all_nodes(w);
        std::printf("Knps: %" PRId64 "[r=%" PRId64 " q=%" PRId64 "(%" PRId64 "%%)]\nfh=%" PRId64
                    "%% bf=%.2f\next: ck=%" PRId64 " p7=%" PRId64 " mt=%" PRId64 " 1r=%" PRId64
                    " re=%" PRId64 " delay=%" PRId64 " good=%" PRId64 " \nred: nm=%" PRId64
                    " fc=%" PRId64 " zg=%" PRId64 " \nht=%" PRId64 "%%\n",
                    knps(c, elapsed), c.nodes, c.qnodes, c.qnodes * 100 / total_nodes(c),
                    st.fail_high_first * 100 / st.fail_high, static_cast<double>(st.branch_factor),
                    st.ext_check, st.ext_pawn7, st.ext_mate, st.ext_one_reply, st.ext_recapture,
                    st.ext_delay, st.ext_good, st.red_null, st.red_futile, st.red_zg,
                    static_cast<int64_t>(tt_usage_percent(*w.table)));
    }
    write_log_summary(w, answer, elapsed, last_done);
}
