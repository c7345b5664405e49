#include "xboard/analysis.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"
#include "movegen/generate.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/think.h"
#include "xboard/engine_moves.h"
#include "xboard/game_commands.h"
#include "xboard/line_input.h"

namespace {

// These searches end on input, not on the clock.
constexpr int64_t Unlimited = int64_t{1} << 50;

// True when the line is the coordinate text of the move being pondered.
bool names_ponder_move(const Engine& engine, const char* line) {
    char text[8];
    announced_move_text(engine.position(), engine.xboard.ponder_move, text);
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
void take_ponder_hit(Engine& engine) {
    engine.xboard.ponder_hit = true;
    engine.xboard.waiting = Waiting::Nothing;
    engine.xboard.line_answer = nullptr;
    count_move(engine.time);
    engine.ponder_hit(
        allocate_time(engine.time, engine.position().side_to_move, engine.move_overhead()));
}

bool line_during_search(Engine& engine) {
    // The engine's own search stops for any line, which stays unread.
    return engine.xboard.line_answer != nullptr && engine.xboard.line_answer(engine);
}

// Analysis and pondering under XBoard.
bool answer_xboard_line(Engine& engine) {
    if (!read_input_line(engine)) return false;
    const std::vector<std::string> words = split_words(engine.loop.input_line);
    if (words.empty()) return true;
    if (engine.xboard.waiting == Waiting::Ponder) {
        if (names_ponder_move(engine, engine.loop.input_line)) {
            take_ponder_hit(engine);
            return true;
        }
        if (words[0] == "hint") {
            char text[5];
            coordinate_text(engine.position(), engine.xboard.ponder_move, text);
            std::printf("Hint: %s\n", text);
            std::fflush(stdout);
            return true;
        }
    }
    if (engine.xboard.waiting == Waiting::Ponder && words[0] == "easy") {
        // Pondering is off from now: the search on the opponent's time ends.
        hand_line_to_loop(engine, engine.loop.input_line);
        engine.set_report_quiet(true);
        return false;
    }
    if (answer_in_place(engine, words[0])) return true;
    hold_input_line(engine);
    // What the stopped search would still print belongs to the old
    // position, which the GUI no longer shows.
    engine.set_report_quiet(true);
    return false;
}

// One search that only input ends (or a mate found, or the deepest iteration).
Move search_until_input(Engine& engine, Waiting what, int depth) {
    engine.xboard.waiting = what;
    engine.xboard.line_answer = answer_xboard_line;
    const bool quiet = engine.report_quiet();
    engine.set_analysing(what == Waiting::Analysis);
    const Move answer =
        engine.go([&engine] { return line_during_search(engine); }, Unlimited, 0, depth);
    engine.set_analysing(false);
    engine.set_report_quiet(quiet);
    engine.xboard.line_answer = nullptr;
    engine.xboard.waiting = Waiting::Nothing;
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

bool answer_in_place(Engine& engine, const std::string& word) {
    if (!leaves_position_alone(word)) return false;
    if (word == ".")
        print_search_status(engine);
    else
        hand_line_to_loop(engine, engine.loop.input_line);
    std::fflush(stdout);
    return true;
}

void print_search_status(const Engine& engine) {
    const SearchProgress p = engine.progress();
    char text[8] = "";
    if (p.move_number > 0) announced_move_text(engine.position(), p.move, text);
    const int left = p.move_count > p.move_number ? p.move_count - p.move_number : 0;
    flockfile(stdout);
    std::printf("stat01: %lld %lld %d %d %d %s\n", static_cast<long long>(p.elapsed / 10000),
                static_cast<long long>(p.nodes), p.depth, left, p.move_count, text);
    std::fflush(stdout);
    funlockfile(stdout);
}

bool analyse(Engine& engine) {
    engine.engine_side = EngineNeither;
    bool search = true;
    for (;;) {
        if (search) search_until_input(engine, Waiting::Analysis, MaxDepthLimit);
        // A search a line stopped is taken up again even when the line
        // changes nothing; one that ended by itself only for a new position.
        const bool stopped = engine.search_stopped();
        if (!read_input_line(engine)) return false;  // end of input
        const std::vector<std::string> words = split_words(engine.loop.input_line);
        if (words.empty() || words[0] == "." || words[0] == "analyze") {
            search = stopped;
            continue;
        }
        if (words[0] == "exit") return true;
        if (!hand_line_to_loop(engine, engine.loop.input_line)) return false;
        engine.engine_side = EngineNeither;  // analysis plays neither side, whatever the line said
        search = stopped || !leaves_position_alone(words[0]);
    }
}

bool ponder(Engine& engine) {
    const Move reply = expected_reply(engine);
    if (reply.to == OffBoard) return false;
    // The lines that follow are of the position after this reply; the hint
    // tells the interface so, since they leave the reply out.
    char text[8];
    coordinate_text(engine.position(), reply, text);
    if (!engine.play_move(reply)) return false;
    engine.xboard.ponder_move = reply;
    engine.xboard.ponder_hit = false;
    std::printf("Hint: %s\n", text);
    std::fflush(stdout);
    const Move answer = search_until_input(engine, Waiting::Ponder, engine.time.depth_limit);
    if (engine.xboard.ponder_hit) {
        engine.loop.chosen_move = answer;
        return true;
    }
    engine.take_back(1);
    return false;
}
