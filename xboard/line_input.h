// The lines of the console and XBoard session as the loops read them: one
// at a time from the input reader, bounded, split into words, and carried
// out by the loop's dispatcher.
#pragma once

#include <string>
#include <vector>

#include "xboard/session.h"

class Engine;

// Takes the next line of standard input into the loop's input_line, its line end
// included, or hands back a held line. A line of more than 255 characters
// with its line end is refused whole ("unkown command") and input_line is
// left empty. False at the end of input.
bool read_input_line(CommandSession& session);

// Puts the line last read back in front of the input, for the next
// read_input_line: a line read during a search that the search cannot deal
// with.
void hold_input_line(CommandSession& session);

// Spaces, tabs and line-end characters part the words of a line.
bool is_blank(char c);

// Splits text into words separated by spaces, tabs and line-end characters.
std::vector<std::string> split_words(const char* text);

// True when the line starts with coordinate text such as e2e4.
bool looks_like_move(const char* line);

// Prints "unkown command".
void unknown_command();

// Carries out one line through the dispatcher the command loop installed:
// analysis and pondering hand it the lines they do not answer themselves.
// False when the line was "bye".
bool hand_line_to_loop(Engine& engine, CommandSession& session, const char* line);
