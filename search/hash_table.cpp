#include "search/hash_table.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <sys/mman.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "board/position.h"

namespace {

// Last resort when not even a small array can be had: the tables then work
// with one entry each, which is slow but correct.
TransEntry spare_trans_entry;
PawnEntry spare_pawn_entry;

// Large arrays are aligned to and sized in huge pages and the kernel is asked
// to back them with such pages: every probe lands on a random slot, and with
// small pages nearly every probe would also miss the address cache.
constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t LineSize = 64;

void* allocate_bytes(size_t bytes) {
    const size_t align = bytes >= HugePage ? HugePage : LineSize;
    const size_t rounded = (bytes + align - 1) / align * align;
    void* memory = std::aligned_alloc(align, rounded);
#ifdef MADV_HUGEPAGE
    if (memory != nullptr && align == HugePage) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

// Allocates mask + 1 entries, halving the size while memory runs short.
// Returns the array and sets mask to the size obtained; never null. The
// entries are left for the caller's clear to fill.
template <typename Entry>
Entry* allocate_entries(uint32_t& mask, Entry& spare, const char* table_name) {
    static_assert(std::is_trivially_destructible_v<Entry> && std::is_trivially_copyable_v<Entry>);
    uint64_t want = mask;
    for (;;) {
        auto* array = static_cast<Entry*>(allocate_bytes((want + 1) * sizeof(Entry)));
        if (array != nullptr) {
            if (want != mask)
                std::printf("Not enough memory for %s hash size, using %llu entries.\n", table_name,
                            static_cast<unsigned long long>(want + 1));
            mask = static_cast<uint32_t>(want);
            return array;
        }
        if (want == 0) break;
        want >>= 1;
    }
    std::printf("Not enough memory for %s hash size, using 1 entry.\n", table_name);
    mask = 0;
    return &spare;
}

template <typename Entry>
void release_entries(Entry*& array, const Entry& spare) {
    if (array != &spare) std::free(array);
    array = nullptr;
}

// Checks the requested mask and gives back the one to allocate.
uint32_t checked_mask(uint32_t requested_mask, uint32_t default_mask, const char* table_name) {
    if (is_table_mask(requested_mask)) return requested_mask;
    std::printf("Error in hash table size (must be of the form (2^k)-1) for some k.\n");
    std::printf("Using default %s hash size.\n", table_name);
    return default_mask;
}

// The depth written with a mate score: 65 less the distance to mate, kept
// inside the field's range for scores the search never produces.
int mate_depth(int stored_score) {
    int d = (stored_score < 0 ? -stored_score : stored_score) - MateDepthBase;
    if (d > 127) d = 127;
    if (d < -128) d = -128;
    return d;
}

// The clears work on the table they are given: the constructors must reach
// the object under construction through `this`, not through its global name.
// A cleared entry has every field zero but the empty move squares; its move
// kind is left as it was.
void clear_table(TransEntry* entries, uint64_t count) {
    // One whole-entry copy per slot: the table is cleared before every game
    // and benchmark position, and field-by-field stores cost several times more.
    TransEntry blank{};
    blank.move_from = OffBoard;
    blank.move_to = OffBoard;
#ifdef __SSE2__
    __m128i word;
    std::memcpy(&word, &blank, sizeof word);
    __m128i* out = reinterpret_cast<__m128i*>(entries);
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(out + i, word);
        _mm_storeu_si128(out + i + 1, word);
        _mm_storeu_si128(out + i + 2, word);
        _mm_storeu_si128(out + i + 3, word);
    }
    for (; i < count; ++i) _mm_storeu_si128(out + i, word);
#else
    for (uint64_t i = 0; i < count; ++i) entries[i] = blank;
#endif
}

void clear_table(TransTable& table) {
    clear_table(table.entries, uint64_t{table.mask} + 1);  // 2^32 entries on a big machine
    table.age = 4;
    table.usage = 0;
}

void clear_table(PawnTable& table) {
    for (uint64_t i = 0; i <= table.mask; ++i) table.entries[i] = PawnEntry{};
}

}  // namespace

TransTable trans_table;
PawnTable pawn_table;

TransTable::TransTable() : mask(DefaultMainMask) {
    entries = allocate_entries(mask, spare_trans_entry, "main");
    clear_table(*this);
}

TransTable::~TransTable() { release_entries(entries, spare_trans_entry); }

PawnTable::PawnTable() : mask(DefaultPawnMask) {
    entries = allocate_entries(mask, spare_pawn_entry, "pawn");
    clear_table(*this);
}

PawnTable::~PawnTable() { release_entries(entries, spare_pawn_entry); }

bool is_table_mask(uint32_t mask) {
    // Every bit below the highest set bit must be set.
    for (; mask != 0; mask >>= 1)
        if ((mask & 1) == 0) return false;
    return true;
}

uint64_t physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

uint32_t table_mask_cap(uint64_t memory_bytes) {
    constexpr uint32_t UnknownMemoryMask = 16777215;
    static_assert(sizeof(TransEntry) == sizeof(PawnEntry));
    if (memory_bytes == 0) return UnknownMemoryMask;
    const uint64_t entries = memory_bytes / 2 / sizeof(TransEntry);
    if (entries > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    if (entries == 0) return 0;
    return static_cast<uint32_t>(std::bit_floor(entries) - 1);
}

uint32_t capped_table_mask(uint32_t mask, const char* table_name) {
    const uint32_t cap = table_mask_cap(physical_memory());
    if (mask <= cap) return mask;
    std::printf("%s hash size capped at %llu entries.\n", table_name,
                static_cast<unsigned long long>(cap) + 1);
    return cap;
}

void tt_resize(uint32_t requested_mask) {
    release_entries(trans_table.entries, spare_trans_entry);
    trans_table.mask = checked_mask(requested_mask, DefaultMainMask, "main");
    trans_table.entries = allocate_entries(trans_table.mask, spare_trans_entry, "main");
    tt_clear();
}

void tt_clear() { clear_table(trans_table); }

TransEntry* tt_probe() {
    TransEntry& e = trans_table.entries[static_cast<uint32_t>(hash_key) & trans_table.mask];
    if (e.key_low == static_cast<uint32_t>(hash_key) &&
        e.key_high == static_cast<uint32_t>(hash_key >> 32))
        return &e;
    return nullptr;
}

int tt_score(const TransEntry& entry, int at_ply) {
    int score = entry.score;
    if (score > MateThreshold) return score - at_ply;
    if (score < -MateThreshold) return score + at_ply;
    return score;
}

void tt_store(int depth, int score, int bound, const Move& move, int threat) {
    // Mate scores are kept as distances from this position, so the entry
    // holds for the same position reached at any ply.
    if (score > MateThreshold) {
        score += ply;
        depth = mate_depth(score);
    } else if (score < -MateThreshold) {
        score -= ply;
        depth = mate_depth(score);
    }

    TransEntry& e = trans_table.entries[static_cast<uint32_t>(hash_key) & trans_table.mask];
    const bool current = entry_age(e) == trans_table.age;
    if (current && e.depth > depth) return;  // a deeper result of this search stays

    if (!current) ++trans_table.usage;
    e.key_low = static_cast<uint32_t>(hash_key);
    e.key_high = static_cast<uint32_t>(hash_key >> 32);
    e.score = static_cast<int16_t>(score);
    e.depth = static_cast<int8_t>(depth);
    e.flags = static_cast<uint8_t>((bound & BoundMask) | (threat & MateThreatFlag) | trans_table.age);
    e.move_from = move.from;
    e.move_to = move.to;
    e.move_kind = move.kind;
}

void tt_touch(TransEntry& entry) {
    if (entry_age(entry) == trans_table.age) return;
    ++trans_table.usage;
    entry.flags = static_cast<uint8_t>((entry.flags & ~AgeMask) | trans_table.age);
}

void tt_new_search() {
    trans_table.age += 4;
    if (trans_table.age > AgeMask) trans_table.age = 0;
    trans_table.usage = 0;
}

uint32_t tt_usage_percent() {
    if (trans_table.mask == 0) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(trans_table.usage)) * 100 /
                                 trans_table.mask);
}

void pawn_resize(uint32_t requested_mask) {
    release_entries(pawn_table.entries, spare_pawn_entry);
    pawn_table.mask = checked_mask(requested_mask, DefaultPawnMask, "pawn");
    pawn_table.entries = allocate_entries(pawn_table.mask, spare_pawn_entry, "pawn");
    pawn_clear();
}

void pawn_clear() { clear_table(pawn_table); }
