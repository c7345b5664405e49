// The commands that set the number of lines a search reports and the
// playing level: XBoard's "option NAME=VALUE" for the options the engine
// declares with "feature option=", and the console's "multipv N",
// "strength ELO" and "classic on|off".
#pragma once

class Engine;

// "option NAME=VALUE" (the whole line) for the number of lines and the
// level options: a value out of range is refused with XBoard's error line
// and changes nothing. True when the name was one of these options.
bool command_level_option(Engine& engine, const char* line);

// "multipv N" (1-256): lines shown by the following searches.
void command_multipv(Engine& engine, const char* line);
// "strength ELO" (800 up to the full engine) or "strength full".
void command_strength(Engine& engine, const char* line);
// "classic on" / "classic off": the engine's first search, without the
// selective pruning, for every search that follows; "classic" alone tells
// which is in force.
void command_classic(Engine& engine, const char* line);
