#include "eval/pawn_table.h"

namespace {

static_assert(sizeof(PawnEntry) == TableEntryBytes);

void clear_table(PawnTable& table) {
    for (uint64_t i = 0; i < table.size(); ++i) table.entries[i] = PawnEntry{};
}

}  // namespace

// The constructor reaches the table under construction through `this`, not
// through its global name.
PawnTable::PawnTable() : KeyedTable(DefaultPawnMask, "pawn") { clear_table(*this); }

void pawn_resize(PawnTable& table, uint32_t requested_mask) {
    table.reallocate(checked_mask(requested_mask, DefaultPawnMask, "pawn"));
    clear_table(table);
}

void pawn_clear(PawnTable& table) { clear_table(table); }

void pawn_reallocate(PawnTable& table, uint32_t mask) {
    table.reallocate(mask);
    clear_table(table);
}
