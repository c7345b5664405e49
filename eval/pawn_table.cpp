#include "eval/pawn_table.h"

#include "core/table_memory.h"

namespace {

// The last resort when not even a small array can be had.
PawnEntry spare_pawn_entry;

static_assert(sizeof(PawnEntry) == TableEntryBytes);

void clear_table(PawnTable& table) {
    for (uint64_t i = 0; i <= table.mask; ++i) table.entries[i] = PawnEntry{};
}

}  // namespace

PawnTable pawn_table;
constinit thread_local PawnTable* thread_pawn_table [[gnu::tls_model("local-exec")]] = &pawn_table;

// The constructor reaches the table under construction through `this`, not
// through its global name.
PawnTable::PawnTable() : mask(DefaultPawnMask) {
    entries = allocate_entries(mask, spare_pawn_entry, "pawn");
    clear_table(*this);
}

PawnTable::~PawnTable() { release_entries(entries, spare_pawn_entry); }

void pawn_resize(uint32_t requested_mask) {
    release_entries(pawn_table.entries, spare_pawn_entry);
    pawn_table.mask = checked_mask(requested_mask, DefaultPawnMask, "pawn");
    pawn_table.entries = allocate_entries(pawn_table.mask, spare_pawn_entry, "pawn");
    pawn_clear();
}

void pawn_clear() { clear_table(pawn_table); }

void pawn_resize(PawnTable& table, uint32_t mask) {
    release_entries(table.entries, spare_pawn_entry);
    table.mask = mask;
    table.entries = allocate_entries(table.mask, spare_pawn_entry, "pawn");
    clear_table(table);
}
