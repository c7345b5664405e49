// UCI mode: the protocol most of today's chess interfaces and tools speak.
// The process enters it for good, on the mode word "uci" or on a "uci" line,
// and from then on reads UCI commands only; nothing of the XBoard protocol or
// the console is written. Searches run on the engine's search runner, which
// hands every line that arrives meanwhile to this module, so "isready",
// "stop" and "ponderhit" are answered while they run.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "board/position.h"
#include "engine/time_control.h"

class Engine;

// The UCI "go" being carried out: searching once think runs; pondering until
// "ponderhit"; waiting for "stop" (after "infinite", or while pondering);
// the allocation the search gets, at once or from "ponderhit" on.
struct RunningGo {
    bool active = false;
    bool searching = false;
    bool pondering = false;
    bool infinite = false;
    bool waiting_for_stop = false;
    bool timed = false;
    bool stop_at_once = false;
    TimeAllocation own{int64_t{1} << 50, 0};  // a search without a clock
};

// What a UCI session remembers between lines.
struct UciSession {
    bool debug_mode = false;
    // Lines read while a search ran that are carried out once it is over,
    // in the order they came.
    std::deque<std::string> deferred;
    bool input_ended = false;
    bool session_over = false;
    // True once the session's options have their starting values: the
    // time a table takes to size is then logged.
    bool session_running = false;
    RunningGo running;
    // Where the position command builds its position before it replaces
    // the game's.
    MoveRecord scratch_record;
    Position scratch{scratch_record};
    UciSession() { reset_position(scratch); }
};

// Runs UCI mode until "quit" or the end of input. answer_uci_first: the
// "uci" line that switched a console session over is answered first.
void uci_loop(Engine& engine, bool answer_uci_first);

// The state a UCI session starts in: the start position, UCI's report and
// the options at their defaults; the transposition table at the Hash default
// only when size_tables is true.
void start_uci_session(Engine& engine, UciSession& uci, bool size_tables);

// Carries out one line of a UCI session; a "go" returns after its
// "bestmove". False after "quit", or when the input ended while a search
// waited for "stop".
bool uci_dispatch_line(Engine& engine, UciSession& uci, const std::string& line);
