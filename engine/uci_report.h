// The search's report in UCI's form: "info" lines with the depth, the
// selective depth, the score, nodes, speed, time, table use and the line.
#pragma once

#include <cstdint>
#include <string>

struct Worker;
struct TransTable;

// Writes "cp X", or "mate N" for a mate score (N moves; negative when the
// side to move is mated), into out (at least 24 bytes).
void uci_score_text(int score, char* out);

// The main table's use in thousandths, as UCI's hashfull gives it.
int uci_hashfull(const TransTable& table);

// The start of an info line, without the line end: "info depth D
// seldepth S score ... [lowerbound|upperbound] nodes N nps N time MS hashfull
// H". bound is the table's bound of the score (Exact, LowerBound after a
// fail-high, UpperBound after a fail-low). The time is the clock's now,
// counted from the search's start, and the speed is worked out from it.
// wdl: the score followed by "wdl W D L", the chances it stands for in
// thousandths (UCI_ShowWDL).
std::string uci_numbers(const Worker& w, int depth, int score, int bound, bool wdl = false);
