#include "interface/command_loop.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/position.h"
#include "interface/analysis.h"
#include "interface/display.h"
#include "interface/fen.h"
#include "interface/fen_check.h"
#include "eval/eval_suite.h"
#include "interface/game_commands.h"
#include "interface/protocol.h"
#include "interface/time_control.h"
#include "search/hash_table.h"
#include "search/search_commands.h"
#include "search/test_suite.h"
#include "selfplay/self_play.h"

int32_t engine_side = 2;
int32_t book_enabled = 1;
int32_t post_mode = 1;
Move chosen_move;
int32_t numeric_argument = 0;
int32_t say_mode = 0;

char input_line[InputLineSize];
char argument_text[ArgumentTextSize];
char setboard_side[SetboardFieldSize];
char setboard_castling[SetboardFieldSize];
char setboard_ep[SetboardFieldSize];

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr int MinHashKbytes = 16;
constexpr int MaxHashKbytes = 262144;
constexpr int BytesPerEntry = 16;

bool loop_running = true;
// input_line holds a line read during a search, still to be carried out.
bool line_held = false;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Copies at most size - 1 characters and terminates.
void copy_bounded(char* dest, int size, const std::string& src) {
    const size_t n = src.size() < static_cast<size_t>(size - 1) ? src.size() : size - 1;
    std::memcpy(dest, src.data(), n);
    dest[n] = '\0';
}

void end_process() {
    std::fflush(stdout);
    std::exit(0);
}

// ---- Commands of this module ---------------------------------------------

constexpr const char* help_lines[] = {
    "help - displays this list",
    "new - game",
    "black - computer plays black",
    "white - computer plays white",
    "go - computer plays side to move",
    "force - computer off",
    "bye - quit program",
    "quit - quit program",
    "display - board",
    "hint - gives idea of best move",
    "list - legal moves",
    "say - displays board after each turn with extra search info",
    "nosay - stop output of board and extra info",
    "undo - take back one move",
    "remove - go back 1 full turn [2 moves]",
    "st m - set milliseconds for ZAR to 'think'",
    "sd d - set 'moves ahead' ZAR should search",
    "setboard fen - set board to FEN string",
    "fen - display fen string",
    "flip - exchange positions",
    "phash kbytes - set pawn hash",
    "hash kbytes - set hash size",
    "",
};

void command_help(const CommandLine&) {
    for (const char* line : help_lines) {
        if (*line == '\0') break;
        std::printf("%s\n", line);
    }
}

void command_quit(const CommandLine&) { end_process(); }
void command_bye(const CommandLine&) { loop_running = false; }
void command_post(const CommandLine&) { post_mode = 1; }
void command_nopost(const CommandLine&) { post_mode = 0; }
void command_say(const CommandLine&) { say_mode = 2; }
void command_nosay(const CommandLine&) { say_mode = 0; }
void command_book(const CommandLine&) { book_enabled = 1; }
void command_nobook(const CommandLine&) { book_enabled = 0; }
void command_accepted(const CommandLine&) {}  // computer, random and the protocol's notices
void command_hard(const CommandLine&) { ponder_enabled = true; }
void command_easy(const CommandLine&) { ponder_enabled = false; }

// Everything before the ping has been done when the loop reads it.
void command_ping(const CommandLine& cmd) {
    std::printf("pong%s%s\n", cmd.words.size() > 1 ? " " : "",
                cmd.words.size() > 1 ? cmd.words[1].c_str() : "");
}

// Fields the line leaves out keep the previous setboard's values; a position
// the engine cannot hold is refused and nothing changes.
void command_setboard(const CommandLine& cmd) {
    const size_t n = cmd.words.size();
    if (n > 1) copy_bounded(argument_text, ArgumentTextSize, cmd.words[1]);
    if (n > 2) copy_bounded(setboard_side, SetboardFieldSize, cmd.words[2]);
    if (n > 3) copy_bounded(setboard_castling, SetboardFieldSize, cmd.words[3]);
    if (n > 4) copy_bounded(setboard_ep, SetboardFieldSize, cmd.words[4]);
    std::string fen = std::string(argument_text) + " " + setboard_side + " " +
                      setboard_castling + " " + setboard_ep;
    if (n > 5) fen += " " + cmd.words[5];  // the half-move clock
    std::string cleaned;
    if (!fen_is_in_model(fen.c_str(), cleaned)) {
        std::printf("tellusererror Illegal position\n");
        return;
    }
    read_fen(position, cleaned.c_str());
}

void command_fen(const CommandLine&) {
    write_fen(position, argument_text);
    std::printf("%s\n", argument_text);
}

void command_flip(const CommandLine&) { flip_position(position); }
void command_display(const CommandLine&) { display_board(position); }

void command_zobrist(const CommandLine&) {
    std::printf("%llu\n", static_cast<unsigned long long>(hash_key));
}

void command_phist(const CommandLine&) { ::command_phist(); }

// Kilobytes to an entry mask: the largest power of two of 16-byte entries
// that fits, less one. 0 when the size is out of range (after the message).
bool hash_mask_from_kbytes(const CommandLine& cmd, uint32_t& mask) {
    read_numeric_argument(cmd);
    if (numeric_argument < MinHashKbytes || numeric_argument > MaxHashKbytes) {
        std::printf("enter size in Kbytes from %d to %d\n", MinHashKbytes, MaxHashKbytes);
        return false;
    }
    const uint32_t entries = static_cast<uint32_t>(numeric_argument) * 1024 / BytesPerEntry;
    uint32_t p = 1;
    while (p * 2 <= entries) p *= 2;
    mask = p - 1;
    return true;
}

void command_hash(const CommandLine& cmd) {
    uint32_t mask = 0;
    if (!hash_mask_from_kbytes(cmd, mask)) return;
    std::printf("main hash set to %d entries\n", static_cast<int>(mask));
    tt_resize(mask);
}

void command_phash(const CommandLine& cmd) {
    uint32_t mask = 0;
    if (!hash_mask_from_kbytes(cmd, mask)) return;
    std::printf("pawn hash set to %d entries\n", static_cast<int>(mask));
    pawn_resize(mask);
}

// The mask of the largest power-of-two table of 16-byte entries within bytes.
uint32_t mask_within(uint64_t bytes) {
    const uint64_t most = uint64_t{table_mask_cap(physical_memory())} + 1;
    uint64_t entries = 1;
    while (entries * 2 * BytesPerEntry <= bytes && entries * 2 <= most)
        entries *= 2;
    return static_cast<uint32_t>(entries - 1);
}

// "memory N": both tables together in at most N megabytes, a sixteenth of
// it for the pawn table. Sizes are powers of two, so some room may be left.
void command_memory(const CommandLine& cmd) {
    if (cmd.words.size() < 2) return;
    const long long megabytes = std::atoll(cmd.words[1].c_str());
    if (megabytes < 1) return;
    const uint64_t total = static_cast<uint64_t>(std::min(megabytes, 1LL << 20)) << 20;
    const uint32_t pawn_mask = mask_within(total / 16);
    const uint32_t main_mask = mask_within(total - (uint64_t{pawn_mask} + 1) * BytesPerEntry);
    tt_resize(main_mask);
    pawn_resize(pawn_mask);
}

// ---- Commands served by other modules --------------------------------------

void command_analyze(const CommandLine&) {
    if (!analyse()) loop_running = false;
}
void command_xboard(const CommandLine&) { ::command_xboard(); }
void command_protover(const CommandLine& cmd) { ::command_protover(cmd.text); }
void command_new(const CommandLine&) { ::command_new(); }
void command_exit(const CommandLine&) {
    if (exit_ends_process()) end_process();
}
void command_force(const CommandLine&) { ::command_force(); }
void command_white(const CommandLine&) { ::command_white(); }
void command_black(const CommandLine&) { ::command_black(); }
void command_st(const CommandLine& cmd) { ::command_st(cmd.text); }
void command_level(const CommandLine& cmd) { ::command_level(cmd.text); }
void command_sd(const CommandLine& cmd) { ::command_sd(cmd.text); }
void command_time(const CommandLine& cmd) { ::command_time(cmd.text); }
void command_otim(const CommandLine& cmd) { ::command_otim(cmd.text); }
void command_go(const CommandLine&) { ::command_go(); }
void command_hint(const CommandLine&) { chosen_move = ::command_hint(); }
void command_undo(const CommandLine&) { ::command_undo(); }
void command_remove(const CommandLine&) { ::command_remove(); }
void command_eval(const CommandLine&) { ::command_eval(); }
void command_list(const CommandLine&) { ::command_list(); }
void command_perft(const CommandLine& cmd) {
    read_numeric_argument(cmd);
    ::command_perft(numeric_argument);
}
void command_search(const CommandLine& cmd) {
    read_numeric_argument(cmd);
    ::command_search(numeric_argument);
}
void command_runsuite(const CommandLine& cmd) { ::command_runsuite(cmd.text); }
void command_evalsuite(const CommandLine& cmd) {
    // The text after the command word.
    const char* p = cmd.text;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p != '\0' && !is_blank(*p)) ++p;
    ::command_evalsuite(p);
}
void command_play(const CommandLine& cmd) {
    read_numeric_argument(cmd);
    if (numeric_argument >= 1 && numeric_argument <= 255) self_play(numeric_argument);
}

// A line in coordinate notation: match it against the generated moves and
// play it, or report it as illegal and stop the engine.
void command_typed_move(const CommandLine& cmd) {
    if (try_user_move(cmd.text))
        count_move();
    else
        engine_side = 2;
}

// ---- Dispatch ---------------------------------------------------------------

struct Command {
    const char* name;
    void (*handler)(const CommandLine&);
};

// Compared in this order; the first equal word wins.
constexpr Command commands[] = {
    {"analyze", command_analyze},   {"xboard", command_xboard},   {"protover", command_protover},
    {"new", command_new},           {"quit", command_quit},       {"exit", command_exit},
    {"force", command_force},       {"white", command_white},     {"black", command_black},
    {"st", command_st},             {"level", command_level},     {"sd", command_sd},
    {"help", command_help},         {"time", command_time},       {"otim", command_otim},
    {"go", command_go},             {"hint", command_hint},       {"undo", command_undo},
    {"remove", command_remove},     {"post", command_post},       {"nopost", command_nopost},
    {"say", command_say},           {"nosay", command_nosay},     {"book", command_book},
    {"nobook", command_nobook},     {"setboard", command_setboard}, {"fen", command_fen},
    {"flip", command_flip},         {"eval", command_eval},       {"list", command_list},
    {"perft", command_perft},       {"search", command_search},   {"runsuite", command_runsuite},
    {"evalsuite", command_evalsuite}, {"display", command_display}, {"zobrist", command_zobrist},
    {"bye", command_bye},           {"hash", command_hash},       {"phash", command_phash},
    {"computer", command_accepted}, {"hard", command_hard},       {"easy", command_easy},
    {"random", command_accepted},   {"play", command_play},       {"phist", command_phist},
    {"ping", command_ping},         {"memory", command_memory},   {"accepted", command_accepted},
    {"rejected", command_accepted}, {"result", command_accepted}, {"draw", command_accepted},
    {"name", command_accepted},     {"rating", command_accepted}, {"ics", command_accepted},
};

void reset_loop_state() {
    reset_time_control();
    engine_side = 2;
    book_enabled = 1;
    chosen_move = Move{};
    numeric_argument = 0;
    loop_running = true;
}

}  // namespace

void unknown_command() { std::printf("unkown command\n"); }

std::vector<std::string> split_words(const char* text) {
    std::vector<std::string> words;
    for (const char* c = text; *c != '\0';) {
        while (*c != '\0' && is_blank(*c)) ++c;
        const char* start = c;
        while (*c != '\0' && !is_blank(*c)) ++c;
        if (c != start) words.emplace_back(start, c);
    }
    return words;
}

void read_numeric_argument(const CommandLine& cmd) {
    if (cmd.words.size() < 2) return;
    const char* s = cmd.words[1].c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s) return;  // not a number: keep the last value
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    numeric_argument = static_cast<int32_t>(v);
}

bool looks_like_move(const char* line) {
    return line[0] >= 'a' && line[0] <= 'h' && line[1] >= '1' && line[1] <= '8' &&
           line[2] >= 'a' && line[2] <= 'h' && line[3] >= '1' && line[3] <= '8';
}

void hold_input_line() { line_held = true; }

bool read_input_line() {
    if (line_held) {
        line_held = false;
        return true;
    }
    int n = 0;
    while (n < InputLineSize - 1) {
        char c;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        input_line[n++] = c;
        if (c == '\n') break;
    }
    input_line[n] = '\0';
    return n > 0;
}

bool dispatch_line(const char* line) {
    CommandLine cmd{line, split_words(line)};
    if (cmd.words.empty()) return true;  // blank line
    loop_running = true;
    for (const Command& c : commands) {
        if (cmd.words[0] == c.name) {
            c.handler(cmd);
            return loop_running;
        }
    }
    if (looks_like_move(line)) command_typed_move(cmd);
    else unknown_command();
    return true;
}

void command_loop() {
    reset_loop_state();
    std::signal(SIGINT, SIG_IGN);  // an interface's interrupt must not stop the engine
    read_fen(position, StartFen);
    for (;;) {
        std::fflush(stdout);
        if (say_mode != 0) display_board(position);
        if (side_to_move == engine_side) {
            if (!engine_turn()) return;
            continue;
        }
        if (!read_input_line()) end_process();  // end of input ends the game like "quit"
        if (!dispatch_line(input_line)) return;
    }
}
