// Builds the book's records from its readable source (book/book_lines.txt),
// playing every line on the engine's own board. Shared by tools/make_book and
// the test that checks the committed data against the source.
#pragma once

#include <string>
#include <vector>

#include "book/book.h"

// The result of one build: the header record followed by the positions sorted
// by key, or an error naming the source line.
struct BookBuild {
    std::vector<BookRecord> records;
    int declared_positions = 0;
    int min_pieces = 0;
    std::string error;  // empty when the build succeeded
};

// Source format, one item per line, '#' starts a comment:
//   positions N      the number of positions the lines must produce
//   min_pieces N     fewer pieces on the board: the book is not asked
//   <moves...>       a line of play from the initial position
// A move is coordinate text (e2e4, e7e8Q) followed by
//   /w (w = 1..4)    stored for the position before it with weight w
//   /0               played only to reach later positions, never stored
//   nothing          played; its weight is given on another line
// The word "stop" may end a line: the position reached is stored with no move.
// A position's moves keep the order of their first appearance.
BookBuild build_book(const std::string& source);

// The C++ text of the data file for the records of a successful build.
std::string book_data_source(const std::vector<BookRecord>& records);
