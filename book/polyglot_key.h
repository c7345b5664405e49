// The Polyglot key of a position: the hash that every Polyglot opening book
// (.bin) is sorted by, made from the format's own table of 781 numbers.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int PolyglotRandomCount = 781;
constexpr int PolyglotCastleOffset = 768;     // white short, white long, black short, black long
constexpr int PolyglotEnPassantOffset = 772;  // one per file, a first
constexpr int PolyglotTurnOffset = 780;       // white to move

extern const uint64_t PolyglotRandom[PolyglotRandomCount];

// The key of the board, the castling rights, the en-passant file (only when
// a pawn of the side to move stands beside the pawn that has just moved two
// squares, whether or not taking would be legal) and the side to move.
uint64_t polyglot_key(const Position& p);
