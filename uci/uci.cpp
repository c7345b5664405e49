#include "uci/uci.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>

#include "board/fen.h"
#include "board/fen_check.h"
#include "board/make_move.h"
#include "board/position.h"
#include "book/book.h"
#include "core/personality.h"
#include "core/table_memory.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/input_reader.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"
#include "engine/uci_report.h"
#include "eval/pawn_table.h"
#include "movegen/generate.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/threads.h"
#include "search/worker.h"
#include "suites/bench_signature.h"
#include "uci/info_report.h"

namespace {

constexpr const char* EngineName = "ZAR 1.0";
constexpr const char* EngineAuthor = "the ZAR developers";

// A search without a clock ends on "stop", a limit or by itself.
constexpr int64_t Unlimited = int64_t{1} << 50;
// Above this a mate distance could not be told from a score.
constexpr int LongestMate = (MateScore - MateThreshold) / 2;

// Lines read while a search ran (the session's deferred lines) are carried
// out once it is over, in the order they came: every line behind the first
// such one waits too, so that the session runs as if each "go" ended before
// the next line was read.

void info_string(const std::string& text) { std::printf("info string %s\n", text.c_str()); }

// ---- Input ----------------------------------------------------------------

// The next line of standard input, carriage returns and line end removed.
// A line longer than the reader keeps is refused whole with a message and
// read as an empty line. False at the end of input.
bool read_uci_line(UciSession& uci, std::string& line) {
    line.clear();
    if (uci.input_ended) return false;
    InputLine in;
    if (!standard_input().next(in)) {
        uci.input_ended = true;
        return false;
    }
    if (in.too_long) {
        std::printf("info string line too long, ignored\n");
        std::fflush(stdout);
        return true;
    }
    // A zero byte would cut the line short wherever it is echoed as C text;
    // it is taken as a blank between words.
    for (const char c : in.text)
        if (c != '\r') line.push_back(c == '\0' ? ' ' : c);
    return true;
}

// A line cut into words, with where each word starts in the text.
struct UciLine {
    std::string text;
    std::vector<std::string> words;
    std::vector<size_t> starts;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

UciLine cut_line(const std::string& text) {
    UciLine l;
    l.text = text;
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && is_blank(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) {
            l.words.push_back(text.substr(start, i - start));
            l.starts.push_back(start);
        }
    }
    return l;
}

// The text from word i to the end of the line, blanks at the end removed.
std::string text_from(const UciLine& l, size_t i) {
    if (i >= l.words.size()) return "";
    std::string rest = l.text.substr(l.starts[i]);
    while (!rest.empty() && is_blank(rest.back())) rest.pop_back();
    return rest;
}

// Words i .. j - 1 joined by single spaces.
std::string words_between(const UciLine& l, size_t i, size_t j) {
    std::string joined;
    for (size_t k = i; k < j && k < l.words.size(); ++k) {
        if (!joined.empty()) joined += ' ';
        joined += l.words[k];
    }
    return joined;
}

// A whole word as a whole number; false for anything else.
bool whole_number(const std::string& word, long long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE) return false;
    value = v;
    return true;
}

std::string lower_case(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// ---- Options --------------------------------------------------------------

// A line that arrives while the table is sized waits, in order, until it
// is ready. False at the end of input, which the loop then finds.
bool answer_while_sizing(UciSession& uci);

void print_option(const Option& o) {
    switch (o.type) {
        case OptionType::Check:
            std::printf("option name %s type check default %s\n", o.name.c_str(),
                        o.default_value.c_str());
            break;
        case OptionType::Spin:
            std::printf("option name %s type spin default %s min %lld max %lld\n", o.name.c_str(),
                        o.default_value.c_str(), static_cast<long long>(o.min),
                        static_cast<long long>(o.max));
            break;
        case OptionType::Button:
            std::printf("option name %s type button\n", o.name.c_str());
            break;
        case OptionType::String:
            std::printf("option name %s type string default %s\n", o.name.c_str(),
                        o.default_value.empty() ? "<empty>" : o.default_value.c_str());
            break;
    }
}

// Checks a value against the option's type and range and applies it; an
// unfit value is refused with a message and changes nothing.
void set_option(Engine& engine, const Option& o, const std::string& raw) {
    std::string value = raw;
    switch (o.type) {
        case OptionType::Check:
            value = lower_case(raw);
            if (value != "true" && value != "false") {
                info_string("option " + o.name + " takes true or false, not '" + raw + "'");
                return;
            }
            break;
        case OptionType::Spin: {
            long long n = 0;
            if (!whole_number(raw, n) || n < o.min || n > o.max) {
                info_string("option " + o.name + " takes a number from " + std::to_string(o.min) +
                            " to " + std::to_string(o.max) + ", not '" + raw + "'");
                return;
            }
            value = std::to_string(n);
            break;
        }
        case OptionType::Button:
            value.clear();
            break;
        case OptionType::String:
            if (value == "<empty>") value.clear();
            break;
    }
    const OptionResult r = engine.set_option(o, value);
    if (!r.message.empty()) info_string(r.message);
}

// ---- Commands -------------------------------------------------------------

void handle_uci(Engine& engine, UciSession&, const UciLine&) {
    std::printf("id name %s\nid author %s\n", EngineName, EngineAuthor);
    for (const Option& o : engine.options().all()) print_option(o);
    std::printf("uciok\n");
}

void handle_debug(Engine&, UciSession& uci, const UciLine& l) {
    if (l.words.size() > 1 && (l.words[1] == "on" || l.words[1] == "off"))
        uci.debug_mode = l.words[1] == "on";
    else
        info_string("debug takes on or off");
}

void handle_isready(Engine&, UciSession&, const UciLine&) { std::printf("readyok\n"); }

void handle_register(Engine&, UciSession&, const UciLine&) {}

// "setoption name N [value V]": the name may hold spaces and is matched
// without regard to case; the value is the rest of the line as written.
void handle_setoption(Engine& engine, UciSession&, const UciLine& l) {
    if (l.words.size() < 3 || l.words[1] != "name") {
        info_string("setoption needs: name <id> [value <x>]");
        return;
    }
    size_t value_at = 2;
    while (value_at < l.words.size() && l.words[value_at] != "value") ++value_at;
    const std::string name = words_between(l, 2, value_at);
    const std::string value = value_at < l.words.size() ? text_from(l, value_at + 1) : "";
    for (const Option& o : engine.options().all()) {
        if (lower_case(o.name) != lower_case(name)) continue;
        if (o.type != OptionType::Button && value_at >= l.words.size()) {
            info_string("option " + name + " needs a value");
            return;
        }
        set_option(engine, o, value);
        return;
    }
    info_string("no such option: " + name);
}

void handle_ucinewgame(Engine& engine, UciSession&, const UciLine&) { engine.new_game(); }

// The FEN of the position with its half-move clock, for read_fen.
std::string fen_with_clock(const Position& p) {
    char text[FenTextSize];
    write_fen(p, text);
    return std::string(text) + " " + std::to_string(p.halfmove_clock);
}

// True when word is a move in long algebraic form: from, to and a lower or
// upper-case promotion letter.
bool is_move_text(const std::string& w) {
    if (w.size() != 4 && w.size() != 5) return false;
    if (w[0] < 'a' || w[0] > 'h' || w[1] < '1' || w[1] > '8' || w[2] < 'a' || w[2] > 'h' ||
        w[3] < '1' || w[3] > '8')
        return false;
    return w.size() == 4 || std::string("qrbnQRBN").find(w[4]) != std::string::npos;
}

// The legal move of p (at ply 1) the text names, generated into the game
// worker's lists; false when the text names none.
bool find_legal_move(Engine& engine, Position& p, const std::string& text, Move& move) {
    return is_move_text(text) && engine.legal_move(p, text, move);
}

// The same for the game position.
bool find_game_move(Engine& engine, const std::string& text, Move& move) {
    return is_move_text(text) && engine.legal_game_move(text, move);
}

// Sets p up from fen and plays moves from .. to - 1, all known to be legal.
void replay(Engine& engine, Position& p, const std::string& fen,
            const std::vector<std::string>& moves, size_t from, size_t to) {
    read_fen(p, fen.c_str());
    for (size_t i = from; i < to; ++i) {
        Move m;
        if (find_legal_move(engine, p, moves[i], m)) make_move(p, m);
        p.ply = 1;
    }
}

// "position startpos|fen F [moves M...]". A FEN that is not strict FEN or
// describes a position the engine cannot hold, or a move that is not legal
// where it stands, is named in a message, and the last good position stays.
void handle_position(Engine& engine, UciSession& uci, const UciLine& l) {
    Position& scratch = uci.scratch;
    const std::vector<std::string>& w = l.words;
    size_t i = 1;
    std::string fen;
    if (i < w.size() && w[i] == "startpos") {
        fen = StartFen;
        ++i;
    } else if (i < w.size() && w[i] == "fen") {
        size_t end = ++i;
        while (end < w.size() && w[end] != "moves") ++end;
        const std::string given = words_between(l, i, end);
        std::string cleaned;
        if (!fen_is_well_formed(given) ||
            !fen_is_in_model(given.c_str(), cleaned, White, engine.position().chess960)) {
            info_string("illegal FEN: " + given + " (position unchanged)");
            return;
        }
        fen = cleaned;
        i = end;
    } else {
        info_string("position needs startpos or fen (position unchanged)");
        return;
    }
    while (i < w.size() && w[i] != "moves") ++i;  // tokens of no meaning here
    std::vector<std::string> moves(w.begin() + static_cast<long>(i < w.size() ? i + 1 : w.size()),
                                   w.end());

    // A game longer than the record starts the record again at its last
    // capture or pawn move, where repetitions and the fifty-move count begin.
    std::string restart_fen = fen;
    size_t restart_at = 0;
    scratch.chess960 = engine.position().chess960;
    read_fen(scratch, fen.c_str());
    for (size_t k = 0; k < moves.size(); ++k) {
        if (scratch.undo_count >= GameRecordLimit) {
            // Hundreds of moves without a capture or pawn move are long past
            // the fifty-move draw, which no earlier position changes: the
            // record starts again at the position itself.
            if (k - restart_at >= static_cast<size_t>(GameRecordLimit) / 2) {
                restart_fen = fen_with_clock(scratch);
                restart_at = k;
            }
            replay(engine, scratch, restart_fen, moves, restart_at, k);
        }
        Move m;
        if (!find_legal_move(engine, scratch, moves[k], m)) {
            info_string("illegal move " + moves[k] + " in position (position unchanged)");
            engine.to_root();
            return;
        }
        make_move(scratch, m);
        scratch.ply = 1;
        if (scratch.halfmove_clock == 0) {
            restart_fen = fen_with_clock(scratch);
            restart_at = k + 1;
        }
    }
    engine.take_position(scratch);
}

void handle_stop(Engine& engine, UciSession& uci, const UciLine&) {
    RunningGo& running = uci.running;
    if (!running.active) return;
    running.waiting_for_stop = false;
    running.stop_at_once = true;
    engine.deny_extra_time();  // the search ends at once, extra time or not
}

// The ponder search becomes the engine's own, on its clock from now.
void handle_ponderhit(Engine& engine, UciSession& uci, const UciLine&) {
    RunningGo& running = uci.running;
    if (!running.active || !running.pondering) return;
    running.pondering = false;
    running.waiting_for_stop = running.infinite;
    if (running.searching && running.timed) engine.ponder_hit(running.own);
}

// Not one of UCI's own commands: the bench figure inside a session, for the
// testing frameworks that ask for it there ("bench" or "bench depth", a bad
// depth taken as none). The session is left in a new game.
void handle_bench(Engine& engine, UciSession&, const UciLine& l) {
    int depth = BenchDepth;
    if (l.words.size() > 1) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(l.words[1].c_str(), &end, 10);
        if (end != l.words[1].c_str() && *end == '\0' && errno == 0 && v >= 1 && v <= BenchMaxDepth)
            depth = static_cast<int>(v);
    }
    print_bench(engine.game_to_search(), depth);
    engine.new_game();
}

void handle_quit(Engine& engine, UciSession& uci, const UciLine& l) {
    handle_stop(engine, uci, l);
    uci.session_over = true;
}

// What a command does to a search that is running when it arrives.
enum class DuringSearch {
    Answered,  // carried out at once; the search goes on
    Stops,     // carried out at once; the search ends and answers
    Deferred,  // carried out after the search (an infinite or ponder search ends for it)
};

struct UciCommand {
    const char* name;
    void (*handler)(Engine& engine, UciSession& uci, const UciLine&);
    DuringSearch during_search;
    // What the command is to a search: "go" starts one; "stop", "ponderhit"
    // and "quit" belong to the one running.
    enum Role { Other, Starts, Controls } role = Other;
};

void handle_go(Engine& engine, UciSession& uci, const UciLine& l);

// Every UCI command; a line is read from its first word found here on.
constexpr UciCommand UciCommands[] = {
    {"uci", handle_uci, DuringSearch::Answered},
    {"debug", handle_debug, DuringSearch::Answered},
    {"isready", handle_isready, DuringSearch::Answered},
    {"setoption", handle_setoption, DuringSearch::Deferred},
    {"register", handle_register, DuringSearch::Answered},
    {"ucinewgame", handle_ucinewgame, DuringSearch::Deferred},
    {"position", handle_position, DuringSearch::Deferred},
    {"go", handle_go, DuringSearch::Deferred, UciCommand::Starts},
    {"stop", handle_stop, DuringSearch::Stops, UciCommand::Controls},
    {"ponderhit", handle_ponderhit, DuringSearch::Answered, UciCommand::Controls},
    {"quit", handle_quit, DuringSearch::Stops, UciCommand::Controls},
    {"bench", handle_bench, DuringSearch::Deferred},
};

// The command the line names and the line from its word on; unknown words
// before it are passed over, as the protocol asks. Null for a line without
// a command.
const UciCommand* find_command(const std::string& text, UciLine& l) {
    l = cut_line(text);
    for (size_t i = 0; i < l.words.size(); ++i) {
        for (const UciCommand& c : UciCommands) {
            if (l.words[i] != c.name) continue;
            l.words.erase(l.words.begin(), l.words.begin() + static_cast<long>(i));
            l.starts.erase(l.starts.begin(), l.starts.begin() + static_cast<long>(i));
            return &c;
        }
    }
    return nullptr;
}

bool is_deferred(const std::string& text) {
    UciLine l;
    const UciCommand* c = find_command(text, l);
    return c != nullptr && c->during_search == DuringSearch::Deferred;
}

bool answer_while_sizing(UciSession& uci) {
    std::string text;
    if (!read_uci_line(uci, text)) return false;
    // Every line waits for the table, "isready" too: its "readyok" says
    // that the table is ready, as the protocol has it.
    UciLine l;
    if (find_command(text, l) != nullptr) uci.deferred.push_back(text);
    return true;
}

// True when a deferred "go" waits behind the running one.
bool go_deferred(UciSession& uci) {
    for (const std::string& text : uci.deferred) {
        UciLine l;
        const UciCommand* c = find_command(text, l);
        if (c != nullptr && c->role == UciCommand::Starts) return true;
    }
    return false;
}

// Carries out a line that arrives while a "go" runs, or defers it: true
// when the search goes on.
bool act_during_go(Engine& engine, UciSession& uci, const std::string& text) {
    UciLine l;
    const UciCommand* c = find_command(text, l);
    if (c == nullptr) return true;  // garbage
    if (c->during_search == DuringSearch::Deferred) {
        uci.deferred.push_back(text);
        // An interface that moves on without "stop" ends a search that
        // would wait for it.
        if (!uci.running.waiting_for_stop) return true;
        uci.running.waiting_for_stop = false;
        engine.deny_extra_time();
        return false;
    }
    c->handler(engine, uci, l);
    std::fflush(stdout);
    return c->during_search != DuringSearch::Stops;
}

// The answer to a line that waits while a search runs, or to the end of
// input. Behind a held line every line waits its turn, as a script means
// it: each held "go" is searched to its own limit, as if nothing followed
// it. But "stop" always ends the search running now, "ponderhit" turns the
// running ponder search, and "quit" ends the running search at once when no
// "go" is held (the lines held before it are still carried out). The end of
// input ends a search that would wait for "stop"; one with a limit of its
// own runs to it, and the session ends once the held lines are done.
bool answer_during_search(Engine& engine, UciSession& uci) {
    std::string text;
    if (!read_uci_line(uci, text)) {
        if (!uci.running.waiting_for_stop) return true;
        uci.running.waiting_for_stop = false;
        engine.deny_extra_time();
        return false;
    }
    if (uci.deferred.empty()) return act_during_go(engine, uci, text);
    UciLine l;
    const UciCommand* c = find_command(text, l);
    if (c == nullptr) return true;
    const std::string name = c->name;
    if (name == "stop" || (name == "ponderhit" && uci.running.pondering))
        return act_during_go(engine, uci, text);
    uci.deferred.push_back(text);
    if (name != "quit" || go_deferred(uci)) return true;
    handle_stop(engine, uci, l);
    return false;
}

// Before the search starts: the lines that came for this "go" while the
// one before it ran ("isready", "stop", "ponderhit"), up to the first that
// waits for the end of this one ("quit" among them). A search that would
// wait for "stop" ends at once when a line waits behind it: the interface
// has moved on.
void answer_lines_before_search(Engine& engine, UciSession& uci) {
    std::deque<std::string>& held = uci.deferred;
    while (!held.empty() && !is_deferred(held.front())) {
        UciLine l;
        const UciCommand* c = find_command(held.front(), l);
        if (c != nullptr && std::string(c->name) == "quit") break;
        const std::string text = held.front();
        held.pop_front();
        if (!act_during_go(engine, uci, text)) break;
    }
    if (uci.running.waiting_for_stop && !held.empty()) {
        uci.running.waiting_for_stop = false;
        uci.running.stop_at_once = true;
    }
}

// After a search that ended by itself, "infinite" and pondering wait for
// "stop" or "ponderhit" (or the end of input, or a line that moves on).
void wait_for_stop(Engine& engine, UciSession& uci) {
    while (uci.running.waiting_for_stop && uci.deferred.empty() &&
           answer_during_search(engine, uci)) {
    }
}

// About once a second while a search runs: the counts, and after the first
// second of an iteration the root move it searches, so that an interface
// hears from a long iteration.
void report_progress(Engine& engine) {
    if (engine.report_quiet()) return;
    const SearchProgress p = engine.progress();
    constexpr int64_t OneSecond = 1000000;
    const int64_t micros = std::max<int64_t>(p.elapsed, 1000);
    flockfile(stdout);
    std::printf("info nodes %" PRId64 " nps %" PRId64 " time %" PRId64 " hashfull %d\n", p.nodes,
                p.nodes * 1000000 / micros, p.elapsed / ClockUnitsPerMilli,
                uci_hashfull(engine.table()));
    if (p.depth > 0 && p.move_number > 0 && p.iteration_elapsed >= OneSecond) {
        char text[8];
        long_algebraic_text(engine.position(), p.move, text);
        std::printf("info depth %d currmove %s currmovenumber %d\n", p.depth, text, p.move_number);
    }
    std::fflush(stdout);
    funlockfile(stdout);
}

// ---- go -------------------------------------------------------------------

struct GoRequest {
    std::vector<Move> search_moves;
    bool ponder = false;
    bool infinite = false;
    long long clock[2] = {-1, -1};  // ms, by colour; -1: not given
    long long increment[2] = {0, 0};
    long long moves_to_go = 0;
    long long depth = 0;
    long long nodes = 0;
    long long mate = 0;
    long long move_time = -1;
};

bool is_go_keyword(const std::string& w) {
    static const char* const keywords[] = {"searchmoves", "ponder", "wtime",     "btime",
                                           "winc",        "binc",   "movestogo", "depth",
                                           "nodes",       "mate",   "movetime",  "infinite"};
    for (const char* k : keywords)
        if (w == k) return true;
    return false;
}

// Reads the parameters of "go"; a parameter without a fit value is left
// out with a message, the rest stands.
GoRequest read_go(Engine& engine, const UciLine& l) {
    GoRequest g;
    const std::vector<std::string>& w = l.words;
    constexpr long long LongestTime = 100000000000LL;  // ms: beyond any game
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& key = w[i];
        if (key == "ponder") {
            g.ponder = true;
            continue;
        }
        if (key == "infinite") {
            g.infinite = true;
            continue;
        }
        if (key == "searchmoves") {
            while (i + 1 < w.size() && !is_go_keyword(w[i + 1])) {
                Move m;
                if (find_game_move(engine, w[++i], m))
                    g.search_moves.push_back(m);
                else
                    info_string("searchmoves: " + w[i] + " is not a legal move here");
            }
            continue;
        }
        if (!is_go_keyword(key)) {
            info_string("go: unknown word " + key + " ignored");
            continue;
        }
        long long n = 0;
        if (i + 1 >= w.size() || !whole_number(w[i + 1], n)) {
            info_string("go: " + key + " needs a number");
            continue;
        }
        ++i;
        const bool is_time =
            key == "wtime" || key == "btime" || key == "winc" || key == "binc" || key == "movetime";
        if (is_time) {
            // A clock the interface lets run below zero is an empty clock.
            n = std::clamp(n, 0LL, LongestTime);
        } else if (n < 1) {
            info_string("go: " + key + " needs a number above 0");
            continue;
        }
        if (key == "wtime")
            g.clock[White] = n;
        else if (key == "btime")
            g.clock[Black] = n;
        else if (key == "winc")
            g.increment[White] = n;
        else if (key == "binc")
            g.increment[Black] = n;
        else if (key == "movetime")
            g.move_time = n;
        else if (key == "movestogo")
            g.moves_to_go = std::min(n, 10000LL);
        else if (key == "depth")
            g.depth = std::min<long long>(n, MaxDepthLimit + 1);
        else if (key == "nodes")
            g.nodes = n;
        else if (key == "mate")
            g.mate = std::min<long long>(n, LongestMate);
    }
    if (!g.search_moves.empty() || w.end() == std::find(w.begin(), w.end(), "searchmoves"))
        return g;
    info_string("searchmoves: no legal move named, all moves searched");
    return g;
}

// The time the engine gives itself: its clock split by its own allocation,
// a fixed time per move, or none; the interface's overhead kept back.
void allocate(Engine& engine, const GoRequest& g, RunningGo& r) {
    const int side = engine.position().side_to_move;
    const int64_t overhead = engine.move_overhead();
    if (g.infinite) return;
    if (g.clock[side] >= 0) {
        const long long own = g.clock[side];
        const long long opponent = g.clock[side ^ 1] >= 0 ? g.clock[side ^ 1] : g.clock[side];
        r.own = allocate_clock_time(engine.time_control(), own * ClockUnitsPerMilli,
                                    opponent * ClockUnitsPerMilli,
                                    g.increment[side] * ClockUnitsPerMilli,
                                    static_cast<int>(g.moves_to_go), overhead, side);
        r.timed = true;
    }
    if (g.move_time >= 0) {
        const int64_t fixed =
            std::max<int64_t>(0, g.move_time - overhead / ClockUnitsPerMilli) * ClockUnitsPerMilli;
        if (r.timed) {
            r.own.regular = std::min(r.own.regular, fixed);
            r.own.extra = std::min(r.own.extra, fixed - r.own.regular);
        } else {
            r.own = TimeAllocation{fixed, 0};
        }
        r.timed = true;
    }
}

// The book's move for the game position, when it has a legal one.
bool book_answer(Engine& engine, Move& move) {
    const std::string text = engine.book_choice();
    return !text.empty() && find_game_move(engine, text, move);
}

// The move, and the reply the search expects when with_reply is true.
void print_bestmove(Engine& engine, const Move& best, bool with_reply) {
    if (best.to == OffBoard) {
        std::printf("bestmove 0000\n");
        return;
    }
    char text[8];
    long_algebraic_text(engine.position(), best, text);
    Move reply;
    if (with_reply && engine.expected_reply(best, reply)) {
        char reply_text[8];
        long_algebraic_text(engine.position(), reply, reply_text);
        std::printf("bestmove %s ponder %s\n", text, reply_text);
    } else {
        std::printf("bestmove %s\n", text);
    }
}

void handle_go(Engine& engine, UciSession& uci, const UciLine& l) {
    const GoRequest g = read_go(engine, l);
    engine.to_root();
    const bool asks_search = g.ponder || g.infinite || !g.search_moves.empty() || g.depth > 0 ||
                             g.nodes > 0 || g.mate > 0;
    Move move;
    if (!asks_search && book_answer(engine, move)) {
        if (uci.debug_mode) info_string("book move");
        print_bestmove(engine, move, false);
        return;
    }

    RunningGo& running = uci.running;
    running = RunningGo{};
    running.active = true;
    running.pondering = g.ponder;
    running.infinite = g.infinite;
    running.waiting_for_stop = g.ponder || g.infinite;
    allocate(engine, g, running);
    answer_lines_before_search(engine, uci);
    if (uci.debug_mode)
        info_string("time " + std::to_string(running.own.regular / ClockUnitsPerMilli) +
                    " ms, extra " + std::to_string(running.own.extra / ClockUnitsPerMilli) + " ms" +
                    (running.pondering ? " from ponderhit" : ""));

    SearchLimits limits;
    limits.nodes = g.nodes;
    limits.mate = static_cast<int32_t>(g.mate);
    limits.root_moves = g.search_moves;
    // A "stop" that came before the search began leaves it one iteration.
    int depth = g.depth > 0 ? static_cast<int>(g.depth) - 1 : MaxDepthLimit;
    if (running.stop_at_once) depth = 0;
    const bool own = !running.pondering;
    running.searching = true;
    // "infinite" is how interfaces analyse: at full strength, whatever the level.
    engine.set_analysing(g.infinite && !g.ponder);
    const Move best = engine.go(
        limits, [&engine, &uci] { return answer_during_search(engine, uci); },
        own ? running.own.regular : Unlimited, own ? running.own.extra : 0, depth, nullptr,
        [&engine] { report_progress(engine); });
    engine.set_analysing(false);
    if (best.to == OffBoard)
        std::printf("info depth 0 score %s\n", best.score < 0 ? "mate 0" : "cp 0");
    std::fflush(stdout);
    // The protocol wants no answer to "infinite" or a ponder search before
    // "stop" (or "ponderhit"), even when the search has ended by itself.
    wait_for_stop(engine, uci);
    running = RunningGo{};
    print_bestmove(engine, best, true);
}

}  // namespace

bool uci_dispatch_line(Engine& engine, UciSession& uci, const std::string& line) {
    for (std::string next = line;;) {
        UciLine l;
        const UciCommand* c = find_command(next, l);
        if (c != nullptr) c->handler(engine, uci, l);
        std::fflush(stdout);
        if (uci.session_over || uci.deferred.empty()) break;
        next = uci.deferred.front();
        uci.deferred.pop_front();
    }
    return !uci.session_over;
}

void start_uci_session(Engine& engine, UciSession& uci, bool size_tables) {
    std::signal(SIGINT, SIG_IGN);  // as in the command loop: an interrupt must not end the engine
    engine.install_report(std::make_unique<InfoReport>());
    engine.set_say(false);
    engine.set_report_quiet(false);
    engine.set_engine_side(EngineNeither);
    reset_time_control(engine.time_control());
    uci.debug_mode = false;
    uci.deferred.clear();
    uci.input_ended = false;
    uci.session_over = false;
    uci.session_running = false;
    uci.running = RunningGo{};
    engine.answer_lines_while_sizing(nullptr);
    for (const Option& o : engine.options().all()) {
        if (o.type == OptionType::Button || (!size_tables && o.name == "Hash")) continue;
        set_option(engine, o, o.default_value);
    }
    uci.session_running = true;
    engine.answer_lines_while_sizing([&uci] { return answer_while_sizing(uci); });
    engine.new_game();
}

void uci_loop(Engine& engine, bool answer_uci_first) {
    // The session holds a whole move record for the positions it builds:
    // too large for the stack.
    const auto session = std::make_unique<UciSession>();
    UciSession& uci = *session;
    start_uci_session(engine, uci, true);
    if (answer_uci_first) uci_dispatch_line(engine, uci, "uci");
    std::string line;
    while (read_uci_line(uci, line))
        if (!uci_dispatch_line(engine, uci, line)) break;
    // The session ends here: nothing answers lines through it any more.
    engine.answer_lines_while_sizing(nullptr);
    std::fflush(stdout);
}
