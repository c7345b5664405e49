// The pawn hash table: one entry per slot, indexed by the pawn key masked to a
// power-of-two size, no buckets.
#pragma once

#include <cstdint>

#include "core/keyed_table.h"

// One slot: the cached pawn-structure result of one pawn placement and side
// to move. The sums are kept in 16 bits (every realistic value fits) so that
// an entry is 16 bytes.
struct PawnEntry {
    uint32_t key = 0;  // pawn_key of the structure stored here
    // By colour: its pawn weaknesses plus the opponent's pawn square values,
    // its static passed and candidate credit, its passed pawns' files (bit
    // 0x80 >> file).
    int16_t penalty[2] = {0, 0};
    int16_t passed[2] = {0, 0};
    uint8_t files[2] = {0, 0};
    uint8_t spare[2] = {0, 0};  // pads the entry to 16 bytes
};
static_assert(sizeof(PawnEntry) == 16);

constexpr uint32_t DefaultPawnMask = 0xFFFF;

// A pawn table, cleared, of the default size.
struct PawnTable : KeyedTable<PawnEntry> {
    PawnTable();
};

// Replaces the table by one of requested_mask + 1 entries, cleared. A mask
// that is not 2^k - 1 is reported and the default size used instead; when
// memory runs short a smaller table is taken and that is reported.
void pawn_resize(PawnTable& table, uint32_t requested_mask);
void pawn_clear(PawnTable& table);
// The same at a mask already checked (a helper's table, sized as the main one).
void pawn_reallocate(PawnTable& table, uint32_t mask);
