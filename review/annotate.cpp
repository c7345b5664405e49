#include "review/annotate.h"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "board/fen.h"
#include "board/make_move.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/input_reader.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"
#include "movegen/san.h"
#include "review/annotated_pgn.h"
#include "review/eval_chart.h"
#include "review/pgn_reader.h"
#include "review/pgn_replay.h"
#include "review/review.h"
#include "review/review_output.h"
#include "review/review_page.h"
#include "review/review_search.h"
#include "search/context.h"

namespace {

// A games file larger than this is refused unread.
constexpr long GamesFileLimit = 64L << 20;

// The engine's line shown for a mistake: enough to see the idea.
constexpr size_t ShownLineLength = 10;

// Set by the interrupt signal while a review runs; a signal handler can
// only reach state with static storage.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void on_interrupt(int) { interrupted = 1; }

// True once standard input has ended; what it holds is read and dropped.
bool descriptor_ended() {
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(STDIN_FILENO, &readable);
        timeval zero{0, 0};
        if (select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &zero) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) return errno != EINTR && errno != EAGAIN;
    }
}

bool input_ended(ReviewInput input) {
    switch (input) {
        case ReviewInput::Descriptor:
            return descriptor_ended();
        case ReviewInput::Reader:
            return standard_input().finished();
        default:
            return false;
    }
}

// Watches, while a review runs, for the interrupt signal and for the end of
// the input, and then stops the review's search.
class StopWatch {
   public:
    StopWatch(ReviewInput input, ReviewSearch& search)
        : input_(input_ended(input) ? ReviewInput::None : input) {
        previous_ = std::signal(SIGINT, on_interrupt);
        thread_ = std::jthread([this, &search](std::stop_token done) {
            while (!done.stop_requested() && !stopped_) {
                if (interrupted || input_ended(input_)) {
                    stopped_ = true;
                    search.stop();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~StopWatch() {
        thread_.request_stop();
        thread_.join();
        std::signal(SIGINT, previous_);
        interrupted = 0;
    }
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;

    bool stopped() const { return stopped_; }

   private:
    const ReviewInput input_;
    std::atomic<bool> stopped_ = false;
    void (*previous_)(int) = SIG_DFL;
    std::jthread thread_;
};

// The progress line on a terminal, rewritten in place; nothing elsewhere.
class Progress {
   public:
    Progress(int64_t budget, long long positions)
        : on_terminal_(isatty(STDOUT_FILENO) != 0),
          budget_(budget),
          left_(positions),
          start_(read_clock()) {}

    // The move as a player counts it (the number of the move under review
    // and of the game's last), not the half-moves searched.
    void show(size_t game, size_t games, int move, int moves) {
        if (!on_terminal_) return;
        const int64_t elapsed = (read_clock() - start_) / ClockUnitsPerSecond;
        const int64_t to_go = left_ * budget_ / ClockUnitsPerSecond;
        std::printf("\rgame %zu of %zu, move %d of %d, %s elapsed, about %s to go\x1b[K", game,
                    games, move, moves, clock_text(elapsed).c_str(), clock_text(to_go).c_str());
        std::fflush(stdout);
        shown_ = true;
    }
    void searched() { --left_; }
    void skipped(long long positions) { left_ -= positions; }
    // Before a result line: the progress line goes.
    void clear() {
        if (!shown_) return;
        std::printf("\r\x1b[K");
        shown_ = false;
    }

   private:
    static std::string clock_text(int64_t seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
        return text;
    }
    const bool on_terminal_;
    const int64_t budget_;
    long long left_;
    const int64_t start_;
    bool shown_ = false;
};

// The positions a game's review searches: one before every move and the
// last unless the game ended there.
long long positions_of(const ReplayedGame& g) {
    if (g.start_fen.empty() || g.moves.empty()) return 0;
    return static_cast<long long>(g.moves.size()) + (g.final_choices > 0 ? 1 : 0);
}

// The engine's line from p in standard notation; p is left as it was.
std::vector<std::string> line_text(Position& p, SanLists& lists, const std::vector<Move>& line) {
    std::vector<std::string> out;
    int made = 0;
    for (const Move& m : line) {
        if (out.size() == ShownLineLength) break;
        std::string text = san_text(p, lists, m);
        if (text.empty()) break;
        out.push_back(std::move(text));
        make_move(p, m);
        ++made;
    }
    while (made-- > 0) unmake_move(p);
    return out;
}

// The square of the board's 0x88 index as a1 = 0 .. h8 = 63.
int board_square(Square sq) { return (7 - row_of(sq)) * 8 + file_of(sq); }

// The move as drawn: a castling as the king's own step, wherever the rook stands.
BoardArrow arrow_of(const Move& m) {
    if (is_empty_move(m) || !on_board(m.from) || !on_board(m.to)) return {};
    Square to = m.to;
    if (m.kind == CastleKingSide) to = make_square(row_of(m.from), 6);
    if (m.kind == CastleQueenSide) to = make_square(row_of(m.from), 2);
    return {board_square(m.from), board_square(to)};
}

struct Reviewer {
    Reviewer(ReviewSearch& rs, int64_t b, StopWatch& s, Progress& pr)
        : search(rs), budget(b), stop(s), progress(pr) {}
    ReviewSearch& search;
    SanLists lists;
    const int64_t budget;
    StopWatch& stop;
    Progress& progress;
};

// Reviews one game; false when the review was stopped before its end.
bool review_game(Reviewer& r, const PgnGame& source, const ReplayedGame& replay, int number,
                 size_t games, ReviewedGame& out) {
    out.number = number;
    out.tags = source.tags;
    out.first_number = replay.first_number;
    out.first_side = replay.first_side;
    out.problem = replay.problem;
    out.result = replay.problem.empty() ? source.result : "*";
    auto board = std::make_unique<GameBoard>();
    Position& p = board->position;
    set_up_start(p, replay);
    r.search.new_game();

    const size_t n = replay.moves.size();
    if (n == 0) return true;
    const int last_number = move_number(replay, n - 1);
    r.progress.show(number, games, move_number(replay, 0), last_number);
    PositionAnalysis before = r.search.analyse(p, r.budget);
    r.progress.searched();
    if (r.stop.stopped()) return false;
    for (size_t i = 0; i < n; ++i) {
        const Move& played = replay.moves[i];
        ReviewedMove m;
        m.san = replay.san[i];
        const bool best = same_move(before.best, played);
        std::vector<std::string> best_line;
        if (!best) best_line = line_text(p, r.lists, before.line);
        char fen[FenTextSize];
        write_fen(p, fen);
        make_move(p, played);
        p.ply = 1;

        PositionAnalysis after;
        if (i + 1 == n && replay.final_choices == 0) {
            // The game ends here: no search, the rules give the value.
            out.mated = replay.final_check;
            out.stalemate = !replay.final_check;
            after.eval = out.mated ? mate_in(0, mover(replay, i) == White) : centipawns(0);
        } else {
            r.progress.show(number, games, move_number(replay, i + 1 < n ? i + 1 : n - 1),
                            last_number);
            after = r.search.analyse(p, r.budget);
            r.progress.searched();
            if (r.stop.stopped()) return false;
        }
        m.after = after.eval;
        m.depth = after.depth;
        m.judgement =
            judge_move(before.eval, after.eval, mover(replay, i), best || replay.choices[i] == 1);
        if (m.judgement.judgement != Judgement::Good) m.best_line = std::move(best_line);
        if (m.judgement.judgement >= Judgement::Mistake) {
            m.fen_before = fen;
            m.played = arrow_of(played);
            m.best = arrow_of(before.best);
        }
        (mover(replay, i) == White ? out.white : out.black).add(m.judgement);
        out.moves.push_back(std::move(m));
        before = std::move(after);
    }
    return true;
}

std::string result_line(const ReviewedGame& g) {
    const int moves = full_moves(g);
    return "game " + std::to_string(g.number) + ": " + white_name(g) + " - " + black_name(g) + " " +
           g.result + ", " + std::to_string(moves) + (moves == 1 ? " move" : " moves") +
           "; White: " + summary_text(g.white) + "; Black: " + summary_text(g.black);
}

// The whole file, read only once the name proves to open a regular file
// of bounded size (opening does not wait: a pipe without a writer would
// block an ordinary open). Null when read, else why not.
const char* read_games_file(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "cannot be read";
    const char* why = nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why = "cannot be read";
    } else if (!S_ISREG(info.st_mode)) {
        why = "is not a regular file";
    } else if (info.st_size > GamesFileLimit) {
        why = "is larger than the 64 MB a review reads";
    } else {
        // The size can lie or grow meanwhile: one byte past the limit at most.
        text.resize(static_cast<size_t>(GamesFileLimit) + 1);
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n < 0) why = "cannot be read";
                break;
            }
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        // A zero byte reads as a blank, as the protocols read it: it would
        // cut a name or move short when printed and corrupt the outputs.
        for (char& c : text)
            if (c == '\0') c = ' ';
        if (why == nullptr && got > static_cast<size_t>(GamesFileLimit))
            why = "is larger than the 64 MB a review reads";
    }
    ::close(fd);
    return why;
}

}  // namespace

bool read_review_seconds(const char* text, int64_t& budget) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(seconds > 0) || seconds > MaxReviewSeconds) return false;
    budget = static_cast<int64_t>(seconds * ClockUnitsPerSecond);
    return budget > 0;
}

std::string output_name(const std::string& path, const std::string& ending) {
    std::string base = path;
    if (base.size() >= 4) {
        std::string tail = base.substr(base.size() - 4);
        for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (tail == ".pgn") base.resize(base.size() - 4);
    }
    return base + ending;
}

std::string annotated_name(const std::string& path, const std::string& extension) {
    return output_name(path, ".annotated" + extension);
}

bool annotate_file(Game& game, const std::string& path, int64_t budget, ReviewInput input) {
    std::string text;
    if (const char* why = read_games_file(path, text)) {
        std::printf("%s %s\n", path.c_str(), why);
        std::fflush(stdout);
        return false;
    }
    const std::vector<PgnGame> games = read_pgn(text);
    // The outputs are made ready before the review: a name that cannot be
    // written is known before hours of search, not after.
    ReviewOutput pgn_out(annotated_name(path, ".pgn"));
    ReviewOutput svg_out(annotated_name(path, ".svg"));
    ReviewOutput page_out(output_name(path, ".review.html"));
    for (ReviewOutput* out : {&pgn_out, &svg_out, &page_out}) {
        if (!out->open()) {
            std::printf("cannot write %s (%s)\n", out->name().c_str(), out->why().c_str());
            std::fflush(stdout);
            return false;
        }
    }

    auto reviewer_lists = std::make_unique<SanLists>();
    std::vector<ReplayedGame> replays;
    long long positions = 0;
    for (size_t i = 0; i < games.size(); ++i) {
        replays.push_back(replay_game(games[i], *reviewer_lists));
        positions += positions_of(replays.back());
    }

    ReviewSearch search(game.threads, game.table);
    StopWatch stop(input, search);
    Progress progress(budget, positions);
    auto reviewer = std::make_unique<Reviewer>(search, budget, stop, progress);
    std::vector<ReviewedGame> reviewed;
    bool stopped = false;
    for (size_t i = 0; i < games.size() && !stopped; ++i) {
        const ReplayedGame& replay = replays[i];
        if (!replay.problem.empty()) {
            progress.clear();
            std::printf("game %zu: %s\n", i + 1, replay.problem.c_str());
            std::fflush(stdout);
        }
        if (replay.start_fen.empty()) continue;
        ReviewedGame game;
        if (!review_game(*reviewer, games[i], replay, static_cast<int>(i + 1), games.size(),
                         game)) {
            stopped = true;
            break;
        }
        progress.clear();
        std::printf("%s\n", result_line(game).c_str());
        std::fflush(stdout);
        reviewed.push_back(std::move(game));
    }

    std::string pgn;
    for (const ReviewedGame& g : reviewed) pgn += annotated_pgn(g);
    const ReviewOutput* failed = nullptr;
    if (!pgn_out.replace(pgn))
        failed = &pgn_out;
    else if (!svg_out.replace(eval_chart_svg(reviewed)))
        failed = &svg_out;
    else if (!page_out.replace(review_page_html(reviewed, path)))
        failed = &page_out;
    progress.clear();
    if (stopped) std::printf("review stopped; the games finished are written\n");
    if (failed == nullptr)
        std::printf("%zu of %zu games reviewed into %s, %s and %s\n", reviewed.size(), games.size(),
                    pgn_out.name().c_str(), svg_out.name().c_str(), page_out.name().c_str());
    else
        std::printf("cannot write %s (%s)\n", failed->name().c_str(), failed->why().c_str());
    std::fflush(stdout);
    return true;
}

void command_annotate(Engine& engine, const std::vector<std::string>& words) {
    int64_t budget = static_cast<int64_t>(DefaultReviewSeconds * ClockUnitsPerSecond);
    if (words.size() < 2 || words.size() > 3 ||
        (words.size() == 3 && !read_review_seconds(words[2].c_str(), budget))) {
        std::printf("usage: annotate games.pgn [seconds]\n");
        return;
    }
    annotate_file(engine.game_to_search(), words[1], budget,
                  engine.watches_input() ? ReviewInput::Reader : ReviewInput::None);
}
