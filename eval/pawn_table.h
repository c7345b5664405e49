// One slot of the pawn hash table: the cached pawn-structure result of one
// pawn placement and side to move. The sums are kept in 16 bits (every
// realistic value fits) so that an entry is 16 bytes.
#pragma once

#include <cstdint>

struct PawnEntry {
    uint32_t key = 0;           // pawn_key of the structure stored here
    int16_t penalty_white = 0;  // White's pawn weaknesses plus Black's pawn square values
    int16_t penalty_black = 0;  // Black's pawn weaknesses plus White's pawn square values
    int16_t passed_white = 0;   // White's static passed and candidate credit
    int16_t passed_black = 0;   // Black's static passed and candidate credit
    uint8_t files_white = 0;    // files of White's passed pawns, bit 0x80 >> file
    uint8_t files_black = 0;    // files of Black's passed pawns
    uint8_t spare[2] = {0, 0};  // pads the entry to 16 bytes
};
static_assert(sizeof(PawnEntry) == 16);
