// Benchmark sections of zar_bench; each prints its own figures.
#pragma once

// Evaluate calls per second over fixed middlegame positions, with the pawn
// table warm (every structure cached) and cold (every call a miss).
void run_eval_bench();
