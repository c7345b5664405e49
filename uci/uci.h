// UCI mode: the protocol most of today's chess interfaces and tools speak.
// The process enters it for good, on the mode word "uci" or on a "uci" line,
// and from then on reads UCI commands only; nothing of the XBoard protocol or
// the console is written. Searches run on the engine's search runner, which
// hands every line that arrives meanwhile to this module, so "isready",
// "stop" and "ponderhit" are answered while they run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Engine;

// Runs UCI mode until "quit" or the end of input. answer_uci_first: the
// "uci" line that switched a console session over is answered first.
void uci_loop(Engine& engine, bool answer_uci_first);

// The state a UCI session starts in: the start position, UCI's report and
// the options at their defaults; the transposition table at the Hash default
// only when size_tables is true.
void start_uci_session(Engine& engine, bool size_tables);

// Carries out one line of a UCI session; a "go" returns after its
// "bestmove". False after "quit", or when the input ended while a search
// waited for "stop".
bool uci_dispatch_line(Engine& engine, const std::string& line);
