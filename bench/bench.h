// Benchmark sections of zar_bench; each prints its own figures.
#pragma once

struct Game;

// The game every section searches and plays on, set up afresh by each.
Game& bench_game();

// Evaluate calls per second over fixed middlegame positions, with the pawn
// table warm (every structure cached) and cold (every call a miss).
void run_eval_bench();

// Perft leaves per second: the start position to depth 6 and the second
// table position to depth 5, each count checked against its published value.
void run_perft_bench();
// make_move / unmake_move pairs per second over the moves of fixed positions.
void run_make_move_bench();
// generate_moves and generate_captures calls (and moves) per second.
void run_generate_bench();
// A fixed-depth search of fixed positions: total nodes (the bench
// signature), time and nodes per second.
void run_search_bench();
// The search benchmark's positions with 1, 2, 4 and 8 threads: nodes per
// second over every thread and the time to a fixed depth.
void run_threads_bench();
