// The one interactive loop: reads a command per line on standard input and
// answers on standard output, for a person at the console and for an XBoard
// interface alike; on the engine's turn it lets the engine move instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "interface/engine.h"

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

// Takes the next line of standard input into the loop's input_line, its line end
// included, or hands back a held line. A line of more than 255 characters
// with its line end is refused whole ("unkown command") and input_line is
// left empty. False at the end of input.
bool read_input_line(Engine& engine);

// Puts the line last read back in front of the input, for the next
// read_input_line: a line read during a search that the search cannot deal
// with.
void hold_input_line(Engine& engine);

// Splits text into words separated by spaces, tabs and line-end characters.
std::vector<std::string> split_words(const char* text);

// Carries out one line as the loop would (the engine's turn aside). Returns
// false when the line was "bye".
bool dispatch_line(Engine& engine, const char* line);

// The second word read as a number into the loop's numeric_argument; a missing or
// non-numeric word leaves the last value.
void read_numeric_argument(Engine& engine, const CommandLine& cmd);

// True when the line starts with coordinate text such as e2e4.
bool looks_like_move(const char* line);

// Prints "unkown command".
void unknown_command();
