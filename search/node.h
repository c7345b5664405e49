// Full-width fail-soft principal-variation search below the root.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

// Flags of a node search.
constexpr uint8_t NullOk = 1;      // a null move may be tried here
constexpr uint8_t IidReentry = 2;  // internal-deepening search of the same node

// 1 on the second row from either edge: a pawn arriving there is one step
// from promotion.
constexpr std::array<int32_t, 128> make_seventh_rank() {
    std::array<int32_t, 128> t{};
    for (int file = 0; file < 8; ++file) {
        t[0x10 + file] = 1;
        t[0x60 + file] = 1;
    }
    return t;
}
inline constexpr std::array<int32_t, 128> seventh_rank = make_seventh_rank();

// The static evaluation of a node in check, which has none.
constexpr int NoEval = -Infinity - 1;

// The move stored when a node has no move to store.
inline constexpr Move EmptyMove{};

struct Worker;

// Searches the worker's position at its ply with depth plies to go.
// Returns a fail-soft score; 0 without meaning when stop_search is set.
int search_node(Worker& w, int alpha, int beta, int depth, uint8_t node_flags);

// Searches the position after a move with window (a, b) from the mover's
// point of view: the node search while depth remains, else quiescence.
int search_child(Worker& w, int a, int b, int depth, uint8_t child_flags);
