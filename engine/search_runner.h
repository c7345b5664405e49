// A search of the game position run on a thread of its own while the
// calling front end goes on reading the input: the protocol's answer gets
// every line that arrives meanwhile, and the search learns only through its
// stop flag that it must end.
#pragma once

#include <cstdint>
#include <functional>

#include "board/types.h"
#include "engine/time_control.h"

struct Game;

// A protocol's answer to a line waiting while a search runs, or to the end
// of the input: it takes the line (in its own way) and returns true when it
// answered it in place and the search goes on; false stops the search,
// after the line was put back when it is still to be carried out.
using LineAnswer = std::function<bool()>;
// Called about once a second while a search runs and no line waits: a
// protocol's progress report.
using ProgressTick = std::function<void()>;

// Searches the game position with the budgets and the iteration limit as
// think takes them. With no answer, any waiting line and the end of input
// stop the search and stay unread. When watching is false (benchmarks and
// tests) the search runs on the caller's thread and nothing is read.
// target: as think takes it (the expected moves of a test position); tick,
// when given, is called about once a second while the search runs.
Move run_search(Game& game, bool watching, LineAnswer answer, int64_t budget, int64_t extra_budget,
                int depth, const char* target = nullptr, ProgressTick tick = nullptr);

// Runs job on a thread of its own while the caller goes on reading the
// input as run_search does (answer as there; a false answer leaves the
// lines that follow unread until the job is done), and writes to the log how
// long the job took under the given name. Sizing a large table takes
// seconds: "isready" and "ping" are still answered meanwhile. Without
// watching the input the job runs on the caller's thread.
void run_beside_input(bool watching, const std::function<void()>& job, LineAnswer answer,
                      const char* name);

// From this moment the running search is the engine's own, with the
// allocation counted from now: a ponder search whose expected reply came.
void take_own_clock(Game& game, const TimeAllocation& a);

// Where the running search of the game stands, read while it runs.
struct SearchProgress {
    int64_t elapsed = 0;            // clock units since the search began
    int64_t iteration_elapsed = 0;  // since the iteration under way began
    int64_t nodes = 0;              // every thread's, quiescence included
    int depth = 0;                  // of the iteration under way (0 before the first)
    int move_number = 0;            // of the root move searched now, from 1
    int move_count = 0;             // root moves in the list
    Move move;                      // the root move searched now
};
SearchProgress running_search_progress(const Game& game);

// Ends the running search as soon as it next tests its clock, without the
// extra time it could still take.
void stop_running_search(Game& game);
