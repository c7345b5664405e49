// The transposition table, shared by every searching thread: one entry per slot, indexed by the key
// masked to a power-of-two size, no buckets.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "board/make_move.h"
#include "board/position.h"
#include "core/keyed_table.h"
#include "core/table_memory.h"

enum Bound : uint8_t { UpperBound = 0, LowerBound = 1, Exact = 2 };
constexpr uint8_t BoundMask = 0x03;
constexpr uint8_t AgeMask = 0x3C;
constexpr uint8_t MateThreatFlag = 0x40;

// A mate score stored at a position carries this much less than its depth
// marker: |stored score| - MateDepthBase is the depth written for it.
constexpr int MateDepthBase = 9936;

constexpr uint32_t DefaultMainMask = 0xFFFFF;

// What a slot holds, as a probe hands it over: the whole key and the data.
struct TransEntry {
    HashKey key;
    int16_t score;      // mate scores relative to this position
    int8_t depth;       // remaining depth; for mate scores derived from the score
    uint8_t flags;      // bits 0-1 bound, bits 2-5 age, bit 6 mate threat
    uint8_t move_from;  // 0x88 when no move
    uint8_t move_to;
    uint8_t move_kind;
    uint8_t spare;  // always 0
};
static_assert(sizeof(TransEntry) == 16 && offsetof(TransEntry, score) == 8);

// A slot in memory: the data word (the entry's last eight bytes) and the key
// XOR that word. Searching threads write slots while others read them, each
// word whole; a slot whose words come from two different stores fails the
// key test, so a probe never takes one position's data for another's.
struct TransSlot {
    uint64_t check;
    uint64_t data;
};
static_assert(sizeof(TransSlot) == 16);

// The transposition table owns its slot array (mask + 1 slots, never
// null); age is the current search's age, a multiple of 4 from 0 to 60, and
// usage counts entries taken over or refreshed by the current search (a
// figure for the report), by the main thread as it searches and by each
// helper when its search ends.
struct TransTable : KeyedTable<TransSlot> {
    int32_t age = 4;
    std::atomic<int32_t> usage = 0;

    TransTable();  // cleared, of the default size
};

// Replaces the table by one of requested_mask + 1 entries, cleared. A mask
// that is not 2^k - 1 is reported and the default size used instead; when
// memory runs short a smaller table is taken and that is reported.
void tt_resize(TransTable& t, uint32_t requested_mask);
void tt_clear(TransTable& t);
// The slot of a key; its words are read whole (each may be changing in
// another thread).
inline TransSlot& tt_slot(const TransTable& t, HashKey key) { return t.slot(key); }
// What the search hands make_move, so that the slot of the position a move
// leads to is on its way while the move is made.
inline SlotPrefetch tt_prefetch(const TransTable& t) {
    return {reinterpret_cast<const char*>(t.entries), t.mask};
}
inline uint64_t load_word(const uint64_t& word) {
    return std::atomic_ref<const uint64_t>(word).load(std::memory_order_relaxed);
}
inline void store_word(uint64_t& word, uint64_t value) {
    std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}
// The entry a data word and key make.
inline TransEntry decode_entry(HashKey key, uint64_t data) {
    TransEntry e;
    e.key = key;
    std::memcpy(&e.score, &data, sizeof data);
    return e;
}
// The entry the slot holds, whatever its key (for tests).
inline TransEntry slot_entry(const TransSlot& slot) {
    const uint64_t data = load_word(slot.data);
    return decode_entry(load_word(slot.check) ^ data, data);
}
// The position's entry when its slot holds the key, else none.
inline std::optional<TransEntry> tt_probe(const TransTable& t, const Position& p) {
    const TransSlot& slot = tt_slot(t, p.hash_key);
    const uint64_t data = load_word(slot.data);
    if ((load_word(slot.check) ^ data) != p.hash_key) return std::nullopt;
    return decode_entry(p.hash_key, data);
}
// The stored score seen from the given ply (mate distances re-based).
int tt_score(const TransEntry& entry, int ply);
// Stores the position at its ply: a deeper entry of the current search
// survives, anything else is replaced.
void tt_store(TransTable& t, const Position& p, int depth, int score, int bound, const Move& move,
              int threat);
// Marks an entry a probe returned as used by the current search (in its
// slot and in the copy).
void tt_touch(TransTable& t, TransEntry& entry);
// Moves the age on for a new search and restarts the usage count.
void tt_new_search(TransTable& t);
// usage x 100 / mask, the hash usage figure; 0 for a one-entry table.
uint32_t tt_usage_percent(const TransTable& t);

// The counter this thread raises: the table's own in the thread that runs
// the main worker's search (set as the search begins), a helper's own in a
// helper (threads that raised one shared counter would take turns at its
// cache line, and at the table's size and address beside it); none in a
// thread that stores outside a search.
extern constinit thread_local std::atomic<int32_t>* usage_counter [[gnu::tls_model("local-exec")]];

// One more entry used; a plain read and write, as cheap as a counter no other
// thread sees.
inline void count_usage() {
    if (usage_counter == nullptr) return;
    std::atomic<int32_t>& c = *usage_counter;
    c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

inline int entry_age(const TransEntry& e) { return e.flags & AgeMask; }
inline int entry_bound(const TransEntry& e) { return e.flags & BoundMask; }
inline int entry_threat(const TransEntry& e) { return e.flags & MateThreatFlag; }
inline Move entry_move(const TransEntry& e) {
    return build_move(e.move_from, e.move_to, e.move_kind);
}
// Counts an entry of an earlier search as used by this one without
// re-marking it (the quiescence and first-ply searches leave its age alone).
inline void tt_count_usage(const TransTable& t, const TransEntry& e) {
    if (entry_age(e) != t.age) count_usage();
}
