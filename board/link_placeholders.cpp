// Weak stand-ins so the tree links while the modules that own these symbols
// are being written; removed once they land.
#include "movegen/generate.h"
#include "movegen/move.h"
#include "search/hash_table.h"

__attribute__((weak)) MoveStack move_stack;
__attribute__((weak)) void generate_moves() {}
__attribute__((weak)) void tt_clear() {}
__attribute__((weak)) void pawn_clear() {}
