// XBoard protocol commands and the engine's turn: book, time, search,
// announcement, result lines, resignation and draw offer.
#pragma once

#include "board/types.h"

// True once a graphical interface has said "xboard".
extern bool xboard_received;

void command_xboard();
void command_protover(const char* line);
void command_new();
void command_force();
void command_white();
void command_black();
void command_go();
// "exit" ends the process at the console; under a GUI it only ends analysis,
// which is a single search here, so there it does nothing.
bool exit_ends_process();

// Plays the engine's move when it is its turn. Returns false when the search
// handed back a move that make_move refused: the loop must end.
bool engine_turn();

// Writes the coordinate text of a move announced to a GUI: from, to and a
// lower-case promotion letter, so the GUI's game and ours stay the same.
void announced_move_text(const Move& move, char* out);
