// Standard algebraic notation as PGN files write it, in both Directions:
// the piece letter, only as much of the from-square as tells the legal
// moves apart, "x" for a capture, the destination, "=Q" for a promotion and
// "+" or "#" for check or mate; castling O-O and O-O-O.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "movegen/history.h"
#include "movegen/move.h"

// The scratch lists the notation generates into: a caller keeps one and
// hands it to every call (the stack is too large for a local).
struct SanLists {
    MoveStack stack;
    History history;  // stays empty: the ordering of the lists does not matter here
    SanLists() { stack.reset_base(); }
};

// The legal moves of the side to move, in generation order. The position
// is left as it was.
std::vector<Move> legal_moves(Position& p, SanLists& lists);

// The text of a legal move of the position; empty when the move is not legal.
std::string san_text(Position& p, SanLists& lists, const Move& move);

enum class SanReading { Found, Unreadable, Illegal, Ambiguous };

// Finds the legal move a text names. Accepted beside the standard form: check
// and annotation marks (+ # ! ?) at the end, castling with zeros (0-0), a
// promotion without "=" (e8Q), a lower-case promotion letter and a full
// from-square (Ng1f3). A capture mark that the move does not bear, or one
// left out, is not held against the text.
SanReading read_san(Position& p, SanLists& lists, std::string_view text, Move& out);
