#include "xboard/command_loop.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/display.h"
#include "board/fen.h"
#include "board/fen_check.h"
#include "core/log.h"
#include "core/table_memory.h"
#include "engine/game.h"
#include "engine/input_reader.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"
#include "eval/pawn_table.h"
#include "review/annotate.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/threads.h"
#include "suites/eval_suite.h"
#include "suites/self_play.h"
#include "suites/test_suite.h"
#include "uci/uci.h"
#include "xboard/analysis.h"
#include "xboard/game_commands.h"
#include "xboard/level_commands.h"
#include "xboard/protocol.h"
#include "xboard/search_commands.h"

namespace {

constexpr int MinHashKbytes = 16;
constexpr int MaxHashKbytes = 262144;
constexpr int BytesPerEntry = 16;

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

void handle_help(Engine&, const CommandLine&) {
    for (const char* line : help_lines) {
        if (*line == '\0') break;
        std::printf("%s\n", line);
    }
}

void handle_quit(Engine&, const CommandLine&) { end_process(); }
void handle_bye(Engine& engine, const CommandLine&) { engine.loop.running = false; }
void handle_say(Engine& engine, const CommandLine&) { engine.set_say(true); }
void handle_nosay(Engine& engine, const CommandLine&) { engine.set_say(false); }
void handle_book(Engine& engine, const CommandLine&) { engine.set_book_enabled(true); }
void handle_nobook(Engine& engine, const CommandLine&) { engine.set_book_enabled(false); }
// "bookfile PATH" plays from a Polyglot book; "bookfile" alone goes back to
// the built-in book. The path is the rest of the line, spaces and all.
void handle_bookfile(Engine& engine, const CommandLine& cmd) {
    std::string path = cmd.text;
    path.erase(0, path.find("bookfile") + 8);
    const size_t start = path.find_first_not_of(" \t");
    path = start == std::string::npos ? "" : path.substr(start);
    while (!path.empty() && std::strchr(" \t\r\n", path.back()) != nullptr) path.pop_back();
    std::string message;
    engine.set_book_file(path, message);
    std::printf("%s\n", message.c_str());
}
void handle_option(Engine& engine, const CommandLine& cmd) { command_option(engine, cmd.text); }
// computer, random, the protocol's notices, and post and nopost: the
// search's output is always printed. "?" and "." when no search runs: the
// move was already made, and there is no search to report on (an interface
// may send "." just after leaving analysis).
void handle_accepted(Engine&, const CommandLine&) {}
void handle_hard(Engine& engine, const CommandLine&) { engine.xboard.ponder_enabled = true; }
void handle_easy(Engine& engine, const CommandLine&) { engine.xboard.ponder_enabled = false; }

// Everything before the ping has been done when the loop reads it.
void handle_ping(Engine&, const CommandLine& cmd) {
    std::printf("pong%s%s\n", cmd.words.size() > 1 ? " " : "",
                cmd.words.size() > 1 ? cmd.words[1].c_str() : "");
}

// Fields the line leaves out keep the previous setboard's values; a position
// the engine cannot hold is refused and nothing changes.
void handle_setboard(Engine& engine, const CommandLine& cmd) {
    const size_t n = cmd.words.size();
    if (n > 1) copy_bounded(engine.loop.argument_text, ArgumentTextSize, cmd.words[1]);
    if (n > 2) copy_bounded(engine.loop.setboard_side, SetboardFieldSize, cmd.words[2]);
    if (n > 3) copy_bounded(engine.loop.setboard_castling, SetboardFieldSize, cmd.words[3]);
    if (n > 4) copy_bounded(engine.loop.setboard_ep, SetboardFieldSize, cmd.words[4]);
    std::string fen = std::string(engine.loop.argument_text) + " " + engine.loop.setboard_side +
                      " " + engine.loop.setboard_castling + " " + engine.loop.setboard_ep;
    if (n > 5) fen += " " + cmd.words[5];  // the half-move clock
    std::string cleaned;
    if (!fen_is_in_model(fen.c_str(), cleaned, engine.position().side_to_move,
                         engine.position().chess960)) {
        // Named as given, so that an interface that parks the engine on an
        // empty board can tell the answer to its own line.
        std::string given;
        for (size_t i = 1; i < n; ++i) given += (i > 1 ? " " : "") + cmd.words[i];
        std::printf("tellusererror Illegal position%s%s\n", given.empty() ? "" : ": ",
                    given.c_str());
        return;
    }
    engine.set_position(cleaned.c_str());
}

// "fen shredder" writes the castling field in Shredder-FEN, by rook files.
void handle_fen(Engine& engine, const CommandLine& cmd) {
    static_assert(ArgumentTextSize >= FenTextSize);
    const bool shredder = cmd.words.size() > 1 && cmd.words[1] == "shredder";
    write_fen(engine.position(), engine.loop.argument_text,
              shredder ? CastlingNotation::Shredder : CastlingNotation::XFen);
    std::printf("%s\n", engine.loop.argument_text);
}

void handle_flip(Engine& engine, const CommandLine&) { engine.flip_position(); }
void handle_display(Engine& engine, const CommandLine&) { display_board(engine.position()); }

void handle_zobrist(Engine& engine, const CommandLine&) {
    std::printf("%llu\n", static_cast<unsigned long long>(engine.position().hash_key));
}

void handle_phist(Engine& engine, const CommandLine&) { command_phist(engine); }

// Kilobytes to an entry mask: the largest power of two of 16-byte entries
// that fits, less one. 0 when the size is out of range (after the message).
bool hash_mask_from_kbytes(Engine& engine, const CommandLine& cmd, uint32_t& mask) {
    read_numeric_argument(engine, cmd);
    if (engine.loop.numeric_argument < MinHashKbytes ||
        engine.loop.numeric_argument > MaxHashKbytes) {
        std::printf("enter size in Kbytes from %d to %d\n", MinHashKbytes, MaxHashKbytes);
        return false;
    }
    const uint32_t entries =
        static_cast<uint32_t>(engine.loop.numeric_argument) * 1024 / BytesPerEntry;
    uint32_t p = 1;
    while (p * 2 <= entries) p *= 2;
    mask = p - 1;
    return true;
}

// A line that arrives while a table is sized: "ping" is answered, any
// other line waits with the rest. False at the end of input, which the loop
// then finds.
bool answer_while_sizing(Engine& engine) {
    if (!read_input_line(engine)) return false;
    const std::vector<std::string> words = split_words(engine.loop.input_line);
    if (words.empty()) return true;
    if (words[0] == "ping") {
        dispatch_line(engine, engine.loop.input_line);
        std::fflush(stdout);
        return true;
    }
    hold_input_line(engine);
    return false;
}

void handle_hash(Engine& engine, const CommandLine& cmd) {
    uint32_t mask = 0;
    if (!hash_mask_from_kbytes(engine, cmd, mask)) return;
    std::printf("main hash set to %d entries\n", static_cast<int>(mask));
    std::fflush(stdout);
    run_beside_input(
        engine.watches_input(), [&engine, mask] { engine.resize_table(mask); },
        [&engine] { return answer_while_sizing(engine); }, "sizing the main hash");
}

void handle_phash(Engine& engine, const CommandLine& cmd) {
    uint32_t mask = 0;
    if (!hash_mask_from_kbytes(engine, cmd, mask)) return;
    std::printf("pawn hash set to %d entries\n", static_cast<int>(mask));
    std::fflush(stdout);
    run_beside_input(
        engine.watches_input(), [&engine, mask] { engine.resize_pawn_table(mask); },
        [&engine] { return answer_while_sizing(engine); }, "sizing the pawn hash");
}

// Both tables sized as sizes says, beside the input.
void size_tables(Engine& engine, const TableSizes& sizes) {
    run_beside_input(
        engine.watches_input(),
        [&engine, sizes] {
            engine.resize_table(sizes.main_mask);
            engine.resize_pawn_table(sizes.pawn_mask);
        },
        [&engine] { return answer_while_sizing(engine); }, "sizing both hash tables");
}

// "memory N": every table the engine keeps, each searching thread's pawn
// table included, in at most N megabytes (and in its share of the machine),
// a sixteenth of it for the pawn tables. Sizes are powers of two, so some
// room may be left.
void handle_memory(Engine& engine, const CommandLine& cmd) {
    if (cmd.words.size() < 2) return;
    const long long megabytes = std::atoll(cmd.words[1].c_str());
    if (megabytes < 1) return;
    engine.xboard.memory_bytes = static_cast<uint64_t>(std::min(megabytes, 1LL << 30)) << 20;
    size_tables(engine,
                tables_within(engine.xboard.memory_bytes, engine.threads(), physical_memory()));
}

// "cores N": search with N threads (clamped to what the machine allows).
// A search never runs here, so the helper threads start or end cleanly.
void handle_multipv(Engine& engine, const CommandLine& cmd) { command_multipv(engine, cmd.text); }
void handle_strength(Engine& engine, const CommandLine& cmd) { command_strength(engine, cmd.text); }
void handle_classic(Engine& engine, const CommandLine& cmd) { command_classic(engine, cmd.text); }

void handle_cores(Engine& engine, const CommandLine& cmd) {
    if (cmd.words.size() < 2) return;
    const long long n = std::atoll(cmd.words[1].c_str());
    if (n < 1) return;
    engine.set_threads(static_cast<int>(std::min<long long>(n, max_search_threads())));
    // Each thread has a pawn table: "memory" bounds them all.
    if (engine.xboard.memory_bytes == 0) return;
    const TableSizes sizes =
        tables_within(engine.xboard.memory_bytes, engine.threads(), physical_memory());
    if (sizes.main_mask != engine.table_mask() || sizes.pawn_mask != engine.pawn_table_mask())
        size_tables(engine, sizes);
}

// ---- Commands served by other modules --------------------------------------
// Each handler hands the line, or the part of it the module reads, to the
// command of that name in its module.

void handle_analyze(Engine& engine, const CommandLine&) {
    if (!analyse(engine)) engine.loop.running = false;
}
void handle_xboard(Engine& engine, const CommandLine&) { command_xboard(engine); }
// The process speaks UCI from here on, starting with the answer to this line.
void handle_uci(Engine& engine, const CommandLine&) {
    uci_loop(engine, true);
    end_process();
}
void handle_protover(Engine& engine, const CommandLine& cmd) { command_protover(engine, cmd.text); }
void handle_new(Engine& engine, const CommandLine&) { command_new(engine); }
void handle_variant(Engine& engine, const CommandLine& cmd) {
    if (cmd.words.size() > 1) command_variant(engine, cmd.words[1].c_str());
}
void handle_chess960(Engine& engine, const CommandLine& cmd) {
    command_chess960(engine, cmd.words.size() > 1 ? cmd.words[1].c_str() : "");
}
void handle_exit(Engine& engine, const CommandLine&) {
    if (exit_ends_process(engine)) end_process();
}
void handle_force(Engine& engine, const CommandLine&) { command_force(engine); }
void handle_white(Engine& engine, const CommandLine&) { command_side(engine, White); }
void handle_black(Engine& engine, const CommandLine&) { command_side(engine, Black); }
void handle_st(Engine& engine, const CommandLine& cmd) { command_st(engine.time, cmd.text); }
void handle_level(Engine& engine, const CommandLine& cmd) { command_level(engine.time, cmd.text); }
void handle_sd(Engine& engine, const CommandLine& cmd) { command_sd(engine.time, cmd.text); }
void handle_time(Engine& engine, const CommandLine& cmd) { command_time(engine.time, cmd.text); }
void handle_otim(Engine& engine, const CommandLine& cmd) { command_otim(engine.time, cmd.text); }
void handle_go(Engine& engine, const CommandLine&) { command_go(engine); }
void handle_draw(Engine& engine, const CommandLine&) { command_draw(engine); }
void handle_hint(Engine& engine, const CommandLine&) {
    engine.loop.chosen_move = command_hint(engine);
}
void handle_undo(Engine& engine, const CommandLine&) { command_undo(engine); }
void handle_remove(Engine& engine, const CommandLine&) { command_remove(engine); }
void handle_eval(Engine& engine, const CommandLine&) { command_eval(engine); }
void handle_list(Engine& engine, const CommandLine&) { command_list(engine); }
void handle_perft(Engine& engine, const CommandLine& cmd) {
    read_numeric_argument(engine, cmd);
    command_perft(engine, engine.loop.numeric_argument);
}
void handle_search(Engine& engine, const CommandLine& cmd) {
    read_numeric_argument(engine, cmd);
    command_search(engine, engine.loop.numeric_argument);
}
void handle_runsuite(Engine& engine, const CommandLine& cmd) { command_runsuite(engine, cmd.text); }
void handle_evalsuite(Engine& engine, const CommandLine& cmd) {
    // The text after the command word.
    const char* p = cmd.text;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p != '\0' && !is_blank(*p)) ++p;
    command_evalsuite(engine, p);
}
void handle_annotate(Engine& engine, const CommandLine& cmd) {
    command_annotate(engine, cmd.words);
}
void handle_play(Engine& engine, const CommandLine& cmd) {
    read_numeric_argument(engine, cmd);
    if (engine.loop.numeric_argument >= 1 && engine.loop.numeric_argument <= 255)
        self_play(engine, engine.loop.numeric_argument);
}

// A line in coordinate notation: match it against the generated moves and
// play it, or report it as illegal and stop the engine.
void handle_typed_move(Engine& engine, const CommandLine& cmd) {
    if (try_user_move(engine, cmd.text))
        count_move(engine.time);
    else
        engine.engine_side = EngineNeither;
}

// ---- Dispatch ---------------------------------------------------------------

struct Command {
    const char* name;
    void (*handler)(Engine&, const CommandLine&);
};

// Compared in this order; the first equal word wins.
constexpr Command Commands[] = {
    {"analyze", handle_analyze},   {"xboard", handle_xboard},
    {"protover", handle_protover}, {"new", handle_new},
    {"variant", handle_variant},   {"chess960", handle_chess960},
    {"quit", handle_quit},         {"exit", handle_exit},
    {"force", handle_force},       {"white", handle_white},
    {"black", handle_black},       {"st", handle_st},
    {"level", handle_level},       {"sd", handle_sd},
    {"help", handle_help},         {"time", handle_time},
    {"otim", handle_otim},         {"go", handle_go},
    {"hint", handle_hint},         {"undo", handle_undo},
    {"remove", handle_remove},     {"post", handle_accepted},
    {"nopost", handle_accepted},   {"say", handle_say},
    {"nosay", handle_nosay},       {"book", handle_book},
    {"nobook", handle_nobook},     {"setboard", handle_setboard},
    {"fen", handle_fen},           {"flip", handle_flip},
    {"eval", handle_eval},         {"list", handle_list},
    {"perft", handle_perft},       {"search", handle_search},
    {"runsuite", handle_runsuite}, {"evalsuite", handle_evalsuite},
    {"display", handle_display},   {"zobrist", handle_zobrist},
    {"bye", handle_bye},           {"hash", handle_hash},
    {"phash", handle_phash},       {"computer", handle_accepted},
    {"hard", handle_hard},         {"easy", handle_easy},
    {"random", handle_accepted},   {"play", handle_play},
    {"phist", handle_phist},       {"ping", handle_ping},
    {"memory", handle_memory},     {"accepted", handle_accepted},
    {"uci", handle_uci},           {"rejected", handle_accepted},
    {"result", handle_accepted},   {"draw", handle_draw},
    {"?", handle_accepted},        {".", handle_accepted},
    {"name", handle_accepted},     {"rating", handle_accepted},
    {"ics", handle_accepted},      {"cores", handle_cores},
    {"annotate", handle_annotate}, {"bookfile", handle_bookfile},
    {"option", handle_option},     {"multipv", handle_multipv},
    {"strength", handle_strength}, {"classic", handle_classic},
};

void reset_loop_state(Engine& engine) {
    reset_time_control(engine.time);
    engine.engine_side = EngineNeither;
    engine.set_book_enabled(true);
    engine.loop.chosen_move = Move{};
    engine.loop.numeric_argument = 0;
    engine.loop.running = true;
    engine.loop.dispatch = dispatch_line;
}

}  // namespace

void read_numeric_argument(Engine& engine, const CommandLine& cmd) {
    if (cmd.words.size() < 2) return;
    const char* s = cmd.words[1].c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s) return;  // not a number: keep the last value
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    engine.loop.numeric_argument = static_cast<int32_t>(v);
}

bool dispatch_line(Engine& engine, const char* line) {
    engine.loop.dispatch = dispatch_line;
    CommandLine cmd{line, split_words(line)};
    if (cmd.words.empty()) return true;  // blank line
    engine.loop.running = true;
    for (const Command& c : Commands) {
        if (cmd.words[0] == c.name) {
            c.handler(engine, cmd);
            return engine.loop.running;
        }
    }
    // XBoard writes castling in Fischer random chess as O-O and O-O-O.
    const bool castling_word =
        engine.position().chess960 && (cmd.words[0] == "O-O" || cmd.words[0] == "O-O-O");
    if (looks_like_move(line) || castling_word)
        handle_typed_move(engine, cmd);
    else
        unknown_command();
    return true;
}

void command_loop(Engine& engine, bool log_on_first_line) {
    reset_loop_state(engine);
    bool log_waits = log_on_first_line;
    std::signal(SIGINT, SIG_IGN);  // an interface's interrupt must not stop the engine
    engine.new_game();
    for (;;) {
        std::fflush(stdout);
        if (engine.says()) display_board(engine.position());
        if (engine.position().side_to_move == engine.engine_side) {
            if (!engine_turn(engine)) return;
            continue;
        }
        if (!read_input_line(engine)) end_process();  // end of input ends the game like "quit"
        if (log_waits) {
            const std::vector<std::string> words = split_words(engine.loop.input_line);
            if (!words.empty()) {
                log_waits = false;
                if (words[0] == "xboard" || words[0] == "uci")
                    open_log_if_present();
                else
                    open_log();
            }
        }
        if (!dispatch_line(engine, engine.loop.input_line)) return;
    }
}
