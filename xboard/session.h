// What the console and XBoard command loop remembers between lines: the
// loop's own buffers and the XBoard protocol's switches. The loop creates
// one session when it starts and hands it to every command it carries out;
// what the engine itself must know (its side, the clock) it keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/types.h"
#include "engine/input_reader.h"

constexpr int InputLineSize = 256;     // 255 characters and the terminating zero
constexpr int ArgumentTextSize = 261;  // 260 characters and the terminating zero
constexpr int SetboardFieldSize = 5;   // 4 characters and the terminating zero

class Engine;
struct CommandSession;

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
    bool (*dispatch)(Engine&, CommandSession&, const char*) = nullptr;
};

// What an XBoard session remembers between lines: the protocol's switches,
// the reply the engine's last search expected, and the search that waits on
// the user (analysis or pondering) while it runs.
enum class Waiting { Nothing, Analysis, Ponder };
struct XboardSession {
    bool ponder_enabled = false;  // "hard": the engine thinks on the opponent's time
    uint64_t memory_bytes = 0;    // "memory": what every table may take, 0 before one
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
    bool (*line_answer)(Engine&, CommandSession&) = nullptr;
};

struct CommandSession {
    CommandLoopState loop;
    XboardSession xboard;
};
