// Quiescence search: captures and promotions (every move when in check)
// below the full-width search, with stand-pat, delta test and table.
#pragma once

// Fail-soft score of the current position at the current ply; 0 without
// meaning when stop_search is set on return.
int quiesce(int alpha, int beta);
