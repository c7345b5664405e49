// Move text: coordinate text in, algebraic text out.
#pragma once

#include "board/types.h"

// Finds the move of the current ply's list that the coordinate text names.
bool parse_move(const char* text, Move& out);
// Writes the algebraic text of a move of the current ply's list.
bool move_to_text(const Move& move, char* out);
// Writes a space and the algebraic text of the move to standard output.
void print_move(const Move& move);
// Writes the four-character coordinate text of from and to (no promotion letter).
void square_text(int sq, char* out);
