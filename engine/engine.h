// The engine a session talks to: it owns the game, the time control, the
// options and what each front end remembers between lines, and offers what
// the protocols need (set a position, play a move, search, stop, take a
// ponder hit, size the tables, set the threads). The console and XBoard
// command loop and UCI mode are thin front ends over one Engine, which the
// program creates at start-up and hands to the mode it runs.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/types.h"
#include "core/personality.h"
#include "engine/game.h"
#include "engine/input_reader.h"
#include "engine/search_runner.h"
#include "engine/time_control.h"

constexpr int InputLineSize = 256;     // 255 characters and the terminating zero
constexpr int ArgumentTextSize = 261;  // 260 characters and the terminating zero
constexpr int SetboardFieldSize = 5;   // 4 characters and the terminating zero

class Engine;

// The console and XBoard command loop's state, set to its starting values
// when the loop begins.
struct CommandLoopState {
    Move chosen_move;                     // last move written by the search or the move parser
    int32_t numeric_argument = 0;         // shared by protover, hash, phash, play, search and perft
    char input_line[InputLineSize] = {};  // the line as read, line end included
    char argument_text[ArgumentTextSize] = {};  // setboard placement, fen text, suite names
    char setboard_side[SetboardFieldSize] = {};
    char setboard_castling[SetboardFieldSize] = {};
    char setboard_ep[SetboardFieldSize] = {};
    bool running = true;  // false after "bye"
    InputLine last_line;  // the line now in input_line, as the reader gave it
    // The loop's own dispatcher, for the modes that read lines of their own.
    bool (*dispatch)(Engine&, const char*) = nullptr;
};

// What an XBoard session remembers between lines: the protocol's switches,
// the reply the engine's last search expected, and the search that waits on
// the user (analysis or pondering) while it runs.
enum class Waiting { Nothing, Analysis, Ponder };
struct XboardSession {
    bool xboard_received = false;  // an interface has said "xboard"
    bool ponder_enabled = false;   // "hard": the engine thinks on the opponent's time
    // The second move of the engine's last principal variation, and the
    // position it answers.
    Move reply_after_move;
    HashKey reply_key = 0;
    // The pongs for pings that came while the engine thought.
    std::vector<std::string> pongs_after_move;
    Waiting waiting = Waiting::Nothing;
    Move ponder_move;
    bool ponder_hit = false;
    // The answer to lines during the running search; none once the search
    // is the engine's own, where any line then stops it unread.
    bool (*line_answer)(Engine&) = nullptr;
};

// The UCI "go" being carried out: searching once think runs; pondering until
// "ponderhit"; waiting for "stop" (after "infinite", or while pondering);
// bounded when a limit of its own ends it (a clock, a fixed time, a depth or
// a node count); the allocation the search gets, at once or from
// "ponderhit" on.
struct RunningGo {
    bool active = false;
    bool searching = false;
    bool pondering = false;
    bool infinite = false;
    bool waiting_for_stop = false;
    bool bounded = false;
    bool timed = false;
    bool stop_at_once = false;
    TimeAllocation own{int64_t{1} << 50, 0};  // a search without a clock
};

// What a UCI session remembers between lines.
struct UciSession {
    bool debug_mode = false;
    // Lines read while a search ran that are carried out once it is over,
    // in the order they came.
    std::deque<std::string> deferred;
    bool input_ended = false;
    bool session_over = false;
    // True once the session's options have their starting values: a table
    // is then sized while the input is answered.
    bool session_running = false;
    RunningGo running;
    // Where the position command builds its position before it replaces
    // the game's.
    MoveRecord scratch_record;
    Position scratch{scratch_record};
    UciSession() { reset_position(scratch); }
};

class Engine {
   public:
    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Game game;
    int32_t engine_side = EngineNeither;  // an EngineSide
    bool book_enabled = true;             // the opening book is consulted
    TimeControl time;
    // Milliseconds kept back from every clock and fixed time for the
    // interface and the pipe between it and the engine ("Move Overhead").
    int64_t move_overhead_ms = 50;
    // Off for benchmarks and tests whose fixed-depth searches must not be
    // ended by whatever the process's input holds: searches then run on the
    // caller's thread and nothing is read.
    bool watch_input = true;
    CommandLoopState loop;
    XboardSession xboard;
    UciSession uci;

    // The game starts from FEN text, with the tables and the history cleared.
    void set_position(const char* fen);
    // The game starts from the standard start position (the Fischer random
    // setting stays as it is).
    void new_game();
    // Plays a legal move of the game position (a full record starts again
    // first) and generates the new position's moves; false when make_move
    // refuses it.
    bool play_move(const Move& move);
    // Searches the game position beside the input (see run_search).
    Move go(LineAnswer answer, int64_t budget, int64_t extra_budget, int depth,
            const char* target = nullptr, ProgressTick tick = nullptr);
    // Ends the running search as soon as it next tests its clock.
    void stop();
    // The running search becomes the engine's own, on the given allocation
    // from this moment.
    void ponder_hit(const TimeAllocation& a);
    SearchProgress progress() const;
    // The transposition table and the pawn table resized to the given entry
    // masks (their contents lost).
    void resize_table(uint32_t mask);
    void resize_pawn_table(uint32_t mask);
    void clear_tables();
    void set_threads(int count);
    // A personality file read over the values in force; a refused file
    // changes nothing. The tables hold results of the old values and are
    // cleared when it is read.
    PersonalityFile read_personality(const std::string& path);
};

// Prints a notice that the console shows without a line end; an interface
// reads whole lines, so after "xboard" the notice gets its own line and the
// next answer is not hidden behind it.
void print_notice(const Engine& engine, const char* text);
