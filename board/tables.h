// Tables computed once at start-up: hash keys, square relations and
// distances, the quadratic scaling curve and the piece-square tables.
#pragma once

#include <cstdint>

#include "board/types.h"

extern const uint64_t KeySource[1024];  // fixed random numbers; the book reads them too
extern int32_t key_source_next;         // next number to draw; 912 after init_tables

extern HashKey zobrist_castle[16];
extern HashKey zobrist_ep[128];
extern HashKey zobrist_piece[2][6][128];

// Indexed by (square2 - square1) + 119: 1 same rank, file or diagonal,
// 2 a knight's step apart, 0 otherwise.
extern int32_t square_relation[256];
// Indexed by (square2 - square1) + 119: the king-step distance.
extern int32_t distance[256];
extern int32_t quadratic_scale[256];
extern int32_t piece_square[6][2][128];
// The evaluation's value of each piece type (king 0 .. pawn 5, empty 6):
// MaterialValue unless a table file gives others. The position's material
// sums stay in MaterialValue; the evaluation adds the difference.
extern int32_t piece_value[7];
// The piece values the evaluation starts with (the first ones are
// MaterialValue).
constexpr int32_t BuiltInPieceValue[7] = {0, 975, 500, 325, 325, 100, 0};

// The engine's first piece-square planes, as init_tables builds them.
void first_piece_square(int32_t (&planes)[6][2][128]);

// The low word of a pawn's key; the pawn placement key is the exclusive or
// of these over the pawns.
inline uint32_t pawn_hash_term(Colour c, Square sq) {
    return static_cast<uint32_t>(zobrist_piece[c][Pawn][sq]);
}

inline int relation_of(Square from, Square to) { return square_relation[to - from + 119]; }
inline int distance_between(Square from, Square to) { return distance[to - from + 119]; }

// Fills every computed table; runs once at start-up.
void init_tables();
