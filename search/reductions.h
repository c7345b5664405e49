// How many plies a late move is searched shallower than its full depth: a
// table that grows with the logarithms of the depth and of the move's number.
#pragma once

// The base reduction of the move-th move searched at depth (both from 1;
// larger values read as the table's last row and column).
int late_reduction(int depth, int move);
