// Searches that wait on the user rather than on the clock: analysis mode and
// pondering, and the lines that arrive while they run. A line that changes
// nothing on the board (a clock, a ping, "." and the protocol's notices) is
// answered at once and the search goes on; any other line ends the search
// and is then carried out by the command loop as usual.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "interface/time_control.h"

// A protocol's answer to a line waiting while a search runs: it reads the
// line (in its own way: XBoard's lines are cut at 255 characters, UCI's are
// not) and returns true when it answered it in place and the search goes
// on; false stops the search, after the line was held when it is still to
// be carried out once the search is over.
using LineAnswer = bool (*)();

// Searches the game position with the budgets and the iteration limit as
// think takes them, handing every line that arrives meanwhile to answer.
// Analysis, pondering and every UCI search run through here.
Move search_answering_lines(LineAnswer answer, int64_t budget, int64_t extra_budget, int depth);

// From this moment the running search is the engine's own, with the
// allocation counted from now: a ponder search whose expected reply came.
void take_own_clock(const TimeAllocation& a);

// "analyze": searches the current position without a time or depth limit,
// printing the report, until a line arrives; moves, "undo", "new",
// "setboard" and the like are carried out and the new position analysed;
// "exit" ends analysis with the engine playing neither side. False when a
// "bye" came (the command loop must end).
bool analyse();

// After the engine's move: searches the position after the reply its
// search expected, on the opponent's time, until a line arrives. When that
// line is the expected reply, the search goes on as the engine's own with
// the clock's allocation and true is returned with chosen_move set to its
// answer (the reply is then played). Otherwise the reply is taken back and
// false is returned. Nothing happens without a legal expected reply.
bool ponder();
