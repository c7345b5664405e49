// Console commands that play, take back, list and count moves of the game.
#pragma once

#include <cstdint>

class Engine;

// A typed coordinate move (the whole input line, e.g. "e2e4\n"): when it names
// a generated move that make_move accepts, plays it (a full game record
// starts again first, see make_room_in_record),
// sets ply to 1, generates the new position's moves and returns true.
// Otherwise prints "illegal move: " and the line,
// changes nothing and returns false; the caller then stops the engine playing.
bool try_user_move(Engine& engine, const char* line);

// "list": the current position's moves with their ordering scores.
void command_list(Engine& engine);
// "perft": the count, the clock units elapsed and the count per unit.
void command_perft(Engine& engine, int depth);
// "chess960 [N]": a game of Fischer random chess from start position N
// (0-959, 518 the standard start), or from one drawn at random when N is
// missing or out of range; prints the number.
void command_chess960(Engine& engine, const char* argument);
// "phist": number, key, half-move clock, castling word and en-passant square
// of every undo record of the game.
void command_phist(const Engine& engine);
// "undo": takes back one half-move when there is one.
void command_undo(Engine& engine);
// "remove": takes back two half-moves when there are two.
void command_remove(Engine& engine);
