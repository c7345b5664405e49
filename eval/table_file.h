// The evaluation's material and piece-square values as a text file: the
// tuner writes one, the engine loads it in place of its built-in tables.
//
//   tables 1
//   material queen 975 rook 500 bishop 325 knight 325 pawn 100
//   king
//   (eight rows of eight values, rank 8 first, files a..h: White's plane)
//   queen ... rook ... bishop ... knight ... pawn ...
//
// Black's planes are White's mirrored top to bottom. Lines starting with #
// are comments.
#pragma once

#include <string>

// Whether the file's first word says it is a table file.
bool is_table_file(const char* file_name);

// Reads the file into piece_value and piece_square; false with a reason
// (and nothing changed) when it cannot be read or a value is missing or
// outside +-10000.
bool load_table_file(const char* file_name, std::string& error);

// The text of the tables in force, in the form load_table_file reads.
std::string table_file_text();
