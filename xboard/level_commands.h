// The commands that set the number of lines a search reports and the
// playing level: XBoard's "option NAME=VALUE" for the options the engine
// declares with "feature option=", and the console's "multipv N",
// "strength ELO" and "classic on|off".
#pragma once

struct Game;

// The "feature option=" lines for these options, in XBoard's form.
void print_level_features(const Game& game);

// "option NAME=VALUE" (the whole line): sets a declared option; a value
// out of range or an unknown name is refused with XBoard's error line and
// changes nothing. True when the name was one of these options.
bool command_level_option(Game& game, const char* line);

// "multipv N" (1-256): lines shown by the following searches.
void command_multipv(Game& game, const char* line);
// "strength ELO" (800 up to the full engine) or "strength full".
void command_strength(Game& game, const char* line);
// "classic on" / "classic off": the engine's first search, without the
// selective pruning, for every search that follows; "classic" alone tells
// which is in force.
void command_classic(Game& game, const char* line);
