// Lines for the command loop, cut as the loop cuts them (at a line end or
// after 255 characters) and carried out one by one from a new game; or, when
// the first line is "uci", a UCI session, cut at line ends only. Lines
// that would end the process ("quit", "exit"), run for long by design
// (self-play, game review, deep perft, very large tables, UCI's bench) or
// search until the user speaks (analysis, pondering) are left out. Every
// search runs on this thread and ends within a hundred nodes (a UCI
// "go" gets a node limit and a fixed time of its own, as a later word
// overrides an earlier one), and the clock a command leaves is cut to a
// tenth of a second: an input costs milliseconds, so a minute's run tries
// tens of thousands of them. A UCI session reads an input that has ended,
// so none of its searches waits for "stop".
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/position.h"
#include "engine/game.h"
#include "engine/time_control.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "tests/fuzz/fuzz_support.h"
#include "uci/uci.h"
#include "xboard/command_loop.h"

// The engine's turn of the loop, when the loop offers it on its own.
__attribute__((weak)) bool engine_turn(Engine& engine);

namespace {

constexpr size_t MaxLines = 64;
constexpr int MaxPerftDepth = 2;  // a set-up position can hold hundreds of moves a ply
constexpr long MaxTableKbytes = 1024;
constexpr int64_t MaxBudget = 100000;  // clock units
// Every search of an input ends within this many nodes: the searches are
// what an input spends its time on, and a hundred nodes reach every path of
// the commands that start them.
constexpr int64_t MaxSearchNodes = 100;
const std::string UciSearchLimits = " nodes " + std::to_string(MaxSearchNodes) + " movetime 20";

// A suite for "runsuite s" and "evalsuite s".
const char* const suite =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4 d4; id \"start\";\n"
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8; id \"mate\";\n";

// A book for "bookfile b.bin" and the book options: the start position's
// e2e4 and d2d4, and an entry that names no legal move.
std::string small_book() {
    const uint64_t start = 0x463b96181691fc9cull;
    const uint16_t moves[][2] = {{(12 << 6) | 28, 5}, {(11 << 6) | 27, 3}, {(12 << 6) | 36, 9}};
    std::string bytes;
    for (const auto& m : moves) {
        for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>(start >> shift);
        bytes += static_cast<char>(m[0] >> 8);
        bytes += static_cast<char>(m[0]);
        bytes += static_cast<char>(m[1] >> 8);
        bytes += static_cast<char>(m[1]);
        bytes += std::string(4, '\0');
    }
    return bytes;
}

// The number the command will use: its own, or the one a previous command
// left when it has none.
long number_after(const std::vector<std::string>& words) {
    if (words.size() < 2) return test_engine().loop.numeric_argument;
    const char* s = words[1].c_str();
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    return end == s ? test_engine().loop.numeric_argument : v;
}

bool left_out(const char* line) {
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) return false;
    const std::string& w = words[0];
    if (w == "quit" || w == "exit" || w == "play" || w == "analyze" || w == "hard" || w == "uci" ||
        w == "annotate")
        return true;
    if (w == "perft") return number_after(words) > MaxPerftDepth;
    if (w == "hash" || w == "phash") return number_after(words) > MaxTableKbytes;
    if (w == "memory") return number_after(words) > MaxTableKbytes / 256;
    return false;
}

// The line as UCI mode reads it: a zero byte is a blank there.
std::string as_read(const std::string& line) {
    std::string text = line;
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

// A Hash value above a megabyte (the option's name may be spelt in any
// case, and the value stands anywhere after it).
bool large_hash(const std::string& line) {
    std::string lower;
    for (char c : as_read(line))
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.find("hash") == std::string::npos) return false;
    const size_t at = lower.find("value");
    if (at == std::string::npos) return false;
    const char* v = lower.c_str() + at + 5;
    while (*v == ' ' || *v == '\t') ++v;
    return std::strtol(v, nullptr, 10) > 1 || std::strlen(v) > 2;
}

// UCI's bench runs the whole fixed-depth bench, far past the fuzzer's time
// limit; UCI passes over unknown words, so the word may stand anywhere.
bool uci_left_out(const std::string& line) {
    for (const std::string& w : split_words(as_read(line).c_str()))
        if (w == "bench") return true;
    return false;
}

// The UCI command a line names: its first word that is one.
std::string uci_command(const std::string& line) {
    static const char* const names[] = {"uci",      "debug",      "isready",  "setoption",
                                        "register", "ucinewgame", "position", "go",
                                        "stop",     "ponderhit",  "quit",     "bench"};
    for (const std::string& w : split_words(as_read(line).c_str()))
        for (const char* n : names)
            if (w == n) return w;
    return "";
}

// A UCI session, as the engine would read it after the mode word.
void uci_session(const char* text, size_t size) {
    static const int ended_input = [] {
        int fds[2];
        if (::pipe(fds) != 0) return -1;
        ::close(fds[1]);
        return fds[0];
    }();
    const int waiting_input = ::dup(STDIN_FILENO);
    if (ended_input >= 0) ::dup2(ended_input, STDIN_FILENO);
    start_uci_session(test_engine(), false);
    size_t at = 0;
    for (size_t lines = 0; at < size && lines < MaxLines; ++lines) {
        size_t n = 0;
        while (at + n < size && text[at + n] != '\n') ++n;
        const std::string line(text + at, n);
        at += n + 1;
        if (large_hash(line) || uci_left_out(line)) continue;
        // A "go" with a limit of its own runs to it even once the input has
        // ended: every search gets a short one (a later word overrides an
        // earlier one).
        const bool go = uci_command(line) == "go";
        if (!uci_dispatch_line(test_engine(), go ? line + UciSearchLimits : line)) break;
    }
    test_engine().install_report(std::make_unique<SearchReport>());
    if (game.table.mask != fuzz::SmallMainMask) tt_resize(game.table, fuzz::SmallMainMask);
    if (waiting_input >= 0) {
        ::dup2(waiting_input, STDIN_FILENO);
        ::close(waiting_input);
    }
}

void new_game() {
    dispatch_line(test_engine(), "new\n");
    dispatch_line(test_engine(), "force\n");
    reset_time_control(test_engine().time);
    test_engine().loop.numeric_argument = 0;
    game.report->say = false;
    game.search.search_limits = SearchLimits{};
    game.search.search_limits.nodes = MaxSearchNodes;
    // Helper threads an earlier input started would join every search.
    test_engine().set_threads(1);
    test_engine().set_book_enabled(true);
    std::string message;
    game.book.set_file("", message);
    game.book.set_best_move(false);
    game.book.set_depth(BookDepthDefault);
    game.book.set_min_weight(BookMinWeightDefault);
    CommandLoopState& loop = test_engine().loop;
    loop.setboard_side[0] = loop.setboard_castling[0] = loop.setboard_ep[0] = '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::setup();
        // Searches run on this thread: a thread started and joined for
        // every search cost more than the search, and nothing arrives
        // while one runs (the input has ended).
        test_engine().set_watch_input(false);
        fuzz::write_file("tests/s.epd", suite);
        fuzz::write_file("b.bin", small_book());
        return true;
    }();
    (void)ready;
    new_game();

    const char* text = reinterpret_cast<const char*>(data);
    if (size >= 3 && std::memcmp(text, "uci", 3) == 0 &&
        (size == 3 || text[3] == '\n' || text[3] == ' ')) {
        uci_session(text, size);
        return 0;
    }
    size_t at = 0;
    for (size_t lines = 0; at < size && lines < MaxLines; ++lines) {
        size_t n = 0;
        while (at + n < size && n < InputLineSize - 1) {
            if (text[at + n++] == '\n') break;
        }
        std::memcpy(test_engine().loop.input_line, text + at, n);
        test_engine().loop.input_line[n] = '\0';
        at += n;
        if (left_out(test_engine().loop.input_line)) continue;
        dispatch_line(test_engine(), test_engine().loop.input_line);
        if (test_engine().time.time_budget > MaxBudget) test_engine().time.time_budget = MaxBudget;
        if (engine_turn != nullptr && game.position.side_to_move == test_engine().engine_side &&
            !engine_turn(test_engine()))
            break;
    }
    return 0;
}
