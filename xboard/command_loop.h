// The one interactive loop: reads a command per line on standard input and
// answers on standard output, for a person at the console and for an XBoard
// interface alike; on the engine's turn it lets the engine move instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "engine/engine.h"
#include "xboard/line_input.h"
#include "xboard/session.h"

// One line as the handlers see it: the raw text and its blank-separated words
// (the command word first).
struct CommandLine {
    const char* text;
    std::vector<std::string> words;
};

// Runs until "bye" (or until the engine's move cannot be played). "quit",
// "exit" and the end of standard input end the process with exit code 0.
// log_on_first_line: the log waits for the first line, which tells a person
// at the console (the log is written) from an interface ("xboard" or "uci":
// only a log.txt that stands already is written).
void command_loop(Engine& engine, bool log_on_first_line = false);

// Carries out one line as the loop would (the engine's turn aside). Returns
// false when the line was "bye".
bool dispatch_line(Engine& engine, CommandSession& session, const char* line);

// The second word read as a number into the loop's numeric_argument; a missing or
// non-numeric word leaves the last value.
void read_numeric_argument(CommandSession& session, const CommandLine& cmd);
