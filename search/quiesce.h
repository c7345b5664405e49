// Quiescence search: captures and promotions (every move when in check)
// below the full-width search, with stand-pat, delta test and table.
#pragma once

struct Worker;

// Fail-soft score of the worker's position at its ply; 0 without meaning
// when stop_search is set on return.
int quiesce(Worker& w, int alpha, int beta);
