// Perft: the number of leaf positions a fixed number of plies below a
// position, the move generator's exact count.
#pragma once

#include <cstdint>

struct Worker;

// Leaves depth plies below the worker's position; a negative depth counts as
// 0, and the depth is cut so that no ply reaches PlyTableSize. Each leaf
// counts as one node of the worker's statistics.
uint64_t perft(Worker& w, int depth);
