// FEN text in and out, and the colour flip of the position.
#pragma once

#include "board/position.h"

// Shared scratch text: FEN text, suite paths, personality labels, move text.
extern char text_buffer[256];

// Sets up the position and all dependent state from FEN text; the one way a
// game begins, so it also clears the history and both hash tables.
void read_fen(Position& p, const char* text);
// Writes the four-field FEN of the position (at most 81 characters + zero).
void write_fen(const Position& p, char* buffer);
// Replaces the position by its colour-mirrored twin.
void flip_position(Position& p);
