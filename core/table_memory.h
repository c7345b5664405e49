// Memory for the hash tables: arrays in huge pages where the kernel has them,
// halved while memory runs short, and the checks on the sizes a personality
// file or a command asks for. A table's size is a mask: 2^k - 1 entries less one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// True for masks of the form 2^k - 1 (0 included: a one-entry table).
bool is_table_mask(uint32_t mask);

// Both hash tables keep entries of this size.
constexpr size_t TableEntryBytes = 16;

// Bytes of physical memory, 0 when the system does not tell.
uint64_t physical_memory();
// The largest mask a personality file may ask for on a machine of
// memory_bytes: the largest table of 16-byte entries that fits in half of it,
// so that the rest of the machine keeps room. With memory_bytes 0 (not
// known) a table of 2^24 entries, 256 MB.
uint32_t table_mask_cap(uint64_t memory_bytes);
// All the tables together, every thread's pawn table included, take at
// most this many bytes of a machine of memory_bytes: half of it, so that the
// rest of the machine keeps room (512 MB when the memory is not known).
uint64_t table_memory_cap(uint64_t memory_bytes);
// The mask of the largest power-of-two table of 16-byte entries within
// bytes; a one-entry table (mask 0) at the least.
uint32_t mask_within(uint64_t bytes);

// The transposition table's mask and the mask every searching thread's pawn
// table takes.
struct TableSizes {
    uint32_t main_mask = 0;
    uint32_t pawn_mask = 0;
};
// What the tables of these sizes take with threads pawn tables.
uint64_t table_bytes(const TableSizes& sizes, int threads);
// The largest tables that together, with threads pawn tables, fit in
// total_bytes and in the cap of a machine of memory_bytes: the pawn tables a
// sixteenth of that at most, the transposition table the largest power of
// two in the rest. Nothing is allocated.
TableSizes tables_within(uint64_t total_bytes, int threads, uint64_t memory_bytes);

// A personality mask larger than this machine's cap becomes the cap, with a
// line saying so; any other value is returned unchanged.
uint32_t capped_table_mask(uint32_t mask, const char* table_name);

// The requested mask when it is 2^k - 1; otherwise the default, after the
// error lines that name the table.
uint32_t checked_mask(uint32_t requested_mask, uint32_t default_mask, const char* table_name);

// Bytes aligned to a huge page (or a cache line, for small arrays); null when
// the memory cannot be had.
void* allocate_bytes(size_t bytes);

// Allocates mask + 1 entries, halving the size while memory runs short.
// Returns the array and sets mask to the size obtained; never null: the last
// resort is the one spare entry, with which a table works, slowly but
// correctly. The entries are left for the caller's clear to fill.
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
