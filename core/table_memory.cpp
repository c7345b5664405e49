#include "core/table_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>

namespace {
// Large arrays are aligned to and sized in huge pages and the kernel is asked
// to back them with such pages: every probe lands on a random slot, and with
// small pages nearly every probe would also miss the address cache.
constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t LineSize = 64;
}  // namespace

void* allocate_bytes(size_t bytes) {
    const size_t align = bytes >= HugePage ? HugePage : LineSize;
    const size_t rounded = (bytes + align - 1) / align * align;
    void* memory = std::aligned_alloc(align, rounded);
#ifdef MADV_HUGEPAGE
    if (memory != nullptr && align == HugePage) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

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
    if (memory_bytes == 0) return UnknownMemoryMask;
    const uint64_t entries = memory_bytes / 2 / TableEntryBytes;
    if (entries > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    if (entries == 0) return 0;
    return static_cast<uint32_t>(std::bit_floor(entries) - 1);
}

uint64_t table_memory_cap(uint64_t memory_bytes) {
    constexpr uint64_t UnknownMemoryCap = uint64_t{512} << 20;
    return memory_bytes == 0 ? UnknownMemoryCap : memory_bytes / 2;
}

uint32_t mask_within(uint64_t bytes) {
    const uint64_t entries = bytes / TableEntryBytes;
    if (entries <= 1) return 0;
    if (entries > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(std::bit_floor(entries) - 1);
}

uint64_t table_bytes(const TableSizes& sizes, int threads) {
    const uint64_t pawns = (uint64_t{sizes.pawn_mask} + 1) * TableEntryBytes;
    return (uint64_t{sizes.main_mask} + 1) * TableEntryBytes +
           pawns * static_cast<uint64_t>(threads);
}

TableSizes tables_within(uint64_t total_bytes, int threads, uint64_t memory_bytes) {
    const uint64_t room = std::min(total_bytes, table_memory_cap(memory_bytes));
    const uint64_t count = static_cast<uint64_t>(std::max(threads, 1));
    TableSizes sizes;
    sizes.pawn_mask = mask_within(room / 16 / count);
    const uint64_t pawns = (uint64_t{sizes.pawn_mask} + 1) * TableEntryBytes * count;
    sizes.main_mask = mask_within(room > pawns ? room - pawns : 0);
    return sizes;
}

uint32_t capped_table_mask(uint32_t mask, const char* table_name) {
    const uint32_t cap = table_mask_cap(physical_memory());
    if (mask <= cap) return mask;
    std::printf("%s hash size capped at %llu entries.\n", table_name,
                static_cast<unsigned long long>(cap) + 1);
    return cap;
}

uint32_t checked_mask(uint32_t requested_mask, uint32_t default_mask, const char* table_name) {
    if (is_table_mask(requested_mask)) return requested_mask;
    std::printf("Error in hash table size (must be of the form (2^k)-1) for some k.\n");
    std::printf("Using default %s hash size.\n", table_name);
    return default_mask;
}
