// The bench signature: a fixed-depth search of fixed positions whose total
// node count changes only when the search's behaviour changes. The
// benchmark prints it and a test compares it with the committed value.
#pragma once

#include <cstdint>

struct Game;

// Depth of the benchmark's searches (printed depth; think's limit is one less).
constexpr int BenchDepth = 6;
// Deepest depth the bench command takes.
constexpr int BenchMaxDepth = 60;
// Transposition-table mask the signature is defined with.
constexpr uint32_t BenchTableMask = 0xFFFFF;

struct BenchFigures {
    uint64_t nodes = 0;   // nodes + qnodes over all positions: the signature
    int64_t elapsed = 0;  // clock units
};

int bench_position_count();
const char* bench_position(int index);

// Searches the first `positions` bench positions (all when negative) to
// the given depth, each from a fresh set-up, quietly and without polling
// input. Leaves the table sizes as they were (both tables cleared).
BenchFigures bench_signature(Game& game, int depth, int positions = -1);

// The bench command of the command line and of a UCI session: the searches
// above on one thread with the built-in personality values (whatever
// personality files were read), ending with the line "N nodes M nps" that
// testing frameworks read. The personality and the table sizes are put back
// afterwards.
void print_bench(Game& game, int depth);
