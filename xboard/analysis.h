// Searches that wait on the user rather than on the clock: analysis mode and
// pondering, and the lines that arrive while they run. A line that changes
// nothing on the board (a clock, a ping, "." and the protocol's notices) is
// answered at once and the search goes on; any other line ends the search
// and is then carried out by the command loop as usual.
#pragma once

#include <cstdint>
#include <string>

#include "board/types.h"
#include "xboard/session.h"

class Engine;

// True for the XBoard lines that leave the position alone and are answered
// while a search runs (the clocks, post, easy and hard, ping, ".", the
// protocol's notices).
bool leaves_position_alone(const std::string& word);

// Answers the input line in place when its first word leaves the position
// alone ("." with the search's status, the others as the loop would); false
// for any other line, which is left as it is.
bool answer_in_place(Engine& engine, CommandSession& session, const std::string& word);

// Answers "." while a search runs: "stat01: TIME NODES DEPTH MOVES-LEFT
// TOTAL-MOVES CURRENT-MOVE", the time in hundredths of a second.
void print_search_status(const Engine& engine);

// "analyze": searches the current position without a time or depth limit,
// printing the report, until a line arrives; moves, "undo", "new",
// "setboard" and the like are carried out and the new position analysed;
// "exit" ends analysis with the engine playing neither side. False when a
// "bye" came (the command loop must end).
bool analyse(Engine& engine, CommandSession& session);

// After the engine's move: searches the position after the reply its
// search expected, on the opponent's time, until a line arrives. When that
// line is the expected reply, the search goes on as the engine's own with
// the clock's allocation and true is returned with chosen_move set to its
// answer (the reply is then played). Otherwise the reply is taken back and
// false is returned. Nothing happens without a legal expected reply.
bool ponder(Engine& engine, CommandSession& session);
