// The transposition table and the pawn table: one entry per slot, indexed by
// the key masked to a power-of-two size, no buckets.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/pawn_entry.h"

enum Bound : uint8_t { UpperBound = 0, LowerBound = 1, Exact = 2 };
constexpr uint8_t BoundMask = 0x03;
constexpr uint8_t AgeMask = 0x3C;
constexpr uint8_t MateThreatFlag = 0x40;

// A mate score stored at a position carries this much less than its depth
// marker: |stored score| - MateDepthBase is the depth written for it.
constexpr int MateDepthBase = 9936;

constexpr uint32_t DefaultMainMask = 0xFFFFF;
constexpr uint32_t DefaultPawnMask = 0xFFFF;

struct TransEntry {
    uint32_t key_low;
    uint32_t key_high;
    int16_t score;     // mate scores relative to this position
    int8_t depth;      // remaining depth; for mate scores derived from the score
    uint8_t flags;     // bits 0-1 bound, bits 2-5 age, bit 6 mate threat
    uint8_t move_from; // 0x88 when no move
    uint8_t move_to;
    uint8_t move_kind;
};
static_assert(sizeof(TransEntry) == 16);

// The transposition table owns its entry array (mask + 1 entries, never
// null); age is the current search's age, a multiple of 4 from 0 to 60, and
// usage counts entries taken over or refreshed by the current search.
struct TransTable {
    TransEntry* entries = nullptr;
    int32_t age = 4;
    int32_t usage = 0;
    uint32_t mask = 0;

    TransTable();
    ~TransTable();
    TransTable(const TransTable&) = delete;
    TransTable& operator=(const TransTable&) = delete;
};

// The pawn table owns its array of mask + 1 entries (never null).
struct PawnTable {
    PawnEntry* entries = nullptr;
    uint32_t mask = 0;

    PawnTable();
    ~PawnTable();
    PawnTable(const PawnTable&) = delete;
    PawnTable& operator=(const PawnTable&) = delete;
};

extern TransTable trans_table;
extern PawnTable pawn_table;

// True for masks of the form 2^k - 1 (0 included: a one-entry table).
bool is_table_mask(uint32_t mask);

// Bytes of physical memory, 0 when the system does not tell.
uint64_t physical_memory();
// The largest mask a personality file may ask for on a machine of
// memory_bytes: the largest table of 16-byte entries that fits in half of it,
// so that the rest of the machine keeps room. With memory_bytes 0 (not
// known) a table of 2^24 entries, 256 MB.
uint32_t table_mask_cap(uint64_t memory_bytes);
// A personality mask larger than this machine's cap becomes the cap, with a
// line saying so; any other value is returned unchanged.
uint32_t capped_table_mask(uint32_t mask, const char* table_name);

// Replaces the table by one of requested_mask + 1 entries, cleared. A mask
// that is not 2^k - 1 is reported and the default size used instead; when
// memory runs short a smaller table is taken and that is reported.
void tt_resize(uint32_t requested_mask);
void tt_clear();
// The slot of the current hash_key when both key words match, else nullptr.
TransEntry* tt_probe();
// The stored score seen from the given ply (mate distances re-based).
int tt_score(const TransEntry& entry, int ply);
// Stores the current position at the current ply: a deeper entry of the
// current search survives, anything else is replaced.
void tt_store(int depth, int score, int bound, const Move& move, int threat);
// Marks an entry as used by the current search.
void tt_touch(TransEntry& entry);
// Moves the age on for a new search and restarts the usage count.
void tt_new_search();
// usage x 100 / mask, the hash usage figure; 0 for a one-entry table.
uint32_t tt_usage_percent();

inline int entry_age(const TransEntry& e) { return e.flags & AgeMask; }
inline int entry_bound(const TransEntry& e) { return e.flags & BoundMask; }
inline Move entry_move(const TransEntry& e) {
    return make_move_value(e.move_from, e.move_to, e.move_kind);
}
// Counts an entry of an earlier search as used by this one without
// re-marking it (the quiescence and first-ply searches leave its age alone).
inline void tt_count_usage(const TransEntry& e) {
    if (entry_age(e) != trans_table.age) ++trans_table.usage;
}

void pawn_resize(uint32_t requested_mask);
void pawn_clear();
// The slot a pawn key maps to.
inline PawnEntry& pawn_slot(uint32_t pawn_key) { return pawn_table.entries[pawn_key & pawn_table.mask]; }
