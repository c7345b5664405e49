// The transposition table and the pawn table: one entry per slot, indexed by
// the key masked to a power-of-two size.
#pragma once

#include <cstdint>

#include "board/types.h"

enum Bound : uint8_t { UpperBound = 0, LowerBound = 1, Exact = 2 };
constexpr uint8_t MateThreatFlag = 0x40;

struct TransEntry {
    uint32_t key_low;
    uint32_t key_high;
    int16_t score;
    int8_t depth;
    uint8_t flags;  // bits 0-1 bound, bits 2-5 age, bit 6 mate threat
    uint8_t move_from;
    uint8_t move_to;
    uint8_t move_kind;
};
static_assert(sizeof(TransEntry) == 16);

struct TransTable {
    TransEntry* entries = nullptr;
    int32_t age = 4;
    int32_t usage = 0;
    uint32_t mask = 0;
};

extern TransTable trans_table;

void tt_resize(uint32_t requested_mask);
void tt_clear();
// The slot of the current hash_key when both key words match, else nullptr.
TransEntry* tt_probe();
int tt_score(const TransEntry& entry, int ply);
void tt_store(int depth, int score, int bound, const Move& move, int threat);
void tt_touch(TransEntry& entry);
void tt_new_search();

void pawn_resize(uint32_t requested_mask);
void pawn_clear();
