#include "interface/analysis.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "interface/command_loop.h"
#include "interface/game.h"
#include "interface/game_commands.h"
#include "interface/protocol.h"
#include "interface/search_runner.h"
#include "interface/time_control.h"
#include "movegen/generate.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/think.h"

namespace {

// These searches end on input, not on the clock.
constexpr int64_t Unlimited = int64_t{1} << 50;

enum class Waiting { Nothing, Analysis, Ponder };
Waiting waiting = Waiting::Nothing;
Move ponder_move;
bool ponder_hit = false;
// The answer to lines during the running search; none once the search is
// the engine's own, where any line then stops it unread.
bool (*line_answer)() = nullptr;

// True when the line is the coordinate text of the move being pondered.
bool names_ponder_move(const char* line) {
    char text[8];
    announced_move_text(ponder_move, text);
    // Fischer random castling comes as O-O or O-O-O.
    if (text[0] == 'O') {
        const size_t n = std::strlen(text);
        return std::strncmp(line, text, n) == 0 &&
               (line[n] == '\0' || std::isspace(static_cast<unsigned char>(line[n])));
    }
    if (!looks_like_move(line) || std::strncmp(line, text, 4) != 0) return false;
    return text[4] == '\0' || std::tolower(static_cast<unsigned char>(line[4])) == text[4];
}

// The opponent played the expected move: from now on the search is the
// engine's own, with what the clock allows it from this moment.
void take_ponder_hit() {
    ponder_hit = true;
    waiting = Waiting::Nothing;
    line_answer = nullptr;
    count_move();
    take_own_clock(allocate_time(game.position.side_to_move));
}

bool line_during_search() {
    // The engine's own search stops for any line, which stays unread.
    return line_answer != nullptr && line_answer();
}

// Analysis and pondering under XBoard.
bool answer_xboard_line() {
    if (!read_input_line()) return false;
    const std::vector<std::string> words = split_words(input_line);
    if (words.empty()) return true;
    if (waiting == Waiting::Ponder) {
        if (names_ponder_move(input_line)) {
            take_ponder_hit();
            return true;
        }
        if (words[0] == "hint") {
            char text[5];
            coordinate_text(game.position, ponder_move, text);
            std::printf("Hint: %s\n", text);
            std::fflush(stdout);
            return true;
        }
    }
    if (waiting == Waiting::Ponder && words[0] == "easy") {
        // Pondering is off from now: the search on the opponent's time ends.
        dispatch_line(input_line);
        game.report.quiet = true;
        return false;
    }
    if (answer_in_place(words[0])) return true;
    hold_input_line();
    // What the stopped search would still print belongs to the old
    // position, which the GUI no longer shows.
    game.report.quiet = true;
    return false;
}

// One search that only input ends (or a mate found, or the deepest iteration).
Move search_until_input(Waiting what, int depth) {
    waiting = what;
    line_answer = answer_xboard_line;
    const bool quiet = game.report.quiet;
    const Move answer = run_search(line_during_search, Unlimited, 0, depth);
    game.report.quiet = quiet;
    line_answer = nullptr;
    waiting = Waiting::Nothing;
    return answer;
}

}  // namespace

bool leaves_position_alone(const std::string& word) {
    static const char* const words[] = {"time",   "otim", "post",     "nopost",   "hard",
                                        "easy",   "ping", ".",        "computer", "name",
                                        "rating", "ics",  "accepted", "rejected", "draw"};
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

bool answer_in_place(const std::string& word) {
    if (!leaves_position_alone(word)) return false;
    if (word == ".")
        print_search_status();
    else
        dispatch_line(input_line);
    std::fflush(stdout);
    return true;
}

void print_search_status() {
    const SearchProgress p = running_search_progress();
    char text[8] = "";
    if (p.move_number > 0) announced_move_text(p.move, text);
    const int left = p.move_count > p.move_number ? p.move_count - p.move_number : 0;
    flockfile(stdout);
    std::printf("stat01: %lld %lld %d %d %d %s\n", static_cast<long long>(p.elapsed / 10000),
                static_cast<long long>(p.nodes), p.depth, left, p.move_count, text);
    std::fflush(stdout);
    funlockfile(stdout);
}

bool analyse() {
    engine_side = EngineNeither;
    bool search = true;
    for (;;) {
        if (search) search_until_input(Waiting::Analysis, MaxDepthLimit);
        // A search a line stopped is taken up again even when the line
        // changes nothing; one that ended by itself only for a new position.
        const bool stopped = game.search.stop_search != 0;
        if (!read_input_line()) return false;  // end of input
        const std::vector<std::string> words = split_words(input_line);
        if (words.empty() || words[0] == "." || words[0] == "analyze") {
            search = stopped;
            continue;
        }
        if (words[0] == "exit") return true;
        if (!dispatch_line(input_line)) return false;
        engine_side = EngineNeither;  // analysis plays neither side, whatever the line said
        search = stopped || !leaves_position_alone(words[0]);
    }
}

bool ponder() {
    const Move reply = expected_reply();
    if (reply.to == OffBoard) return false;
    // The lines that follow are of the position after this reply; the hint
    // tells the interface so, since they leave the reply out.
    char text[8];
    coordinate_text(game.position, reply, text);
    make_room_in_record(game.position);
    if (!make_move(game.position, reply)) return false;
    generate_game_moves(game.position, game.worker);
    ponder_move = reply;
    ponder_hit = false;
    std::printf("Hint: %s\n", text);
    std::fflush(stdout);
    const Move answer = search_until_input(Waiting::Ponder, depth_limit);
    if (ponder_hit) {
        chosen_move = answer;
        return true;
    }
    unmake_move(game.position);
    generate_game_moves(game.position, game.worker);
    return false;
}
