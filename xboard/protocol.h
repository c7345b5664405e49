// XBoard protocol commands and the engine's turn: book, time, search,
// announcement, result lines, resignation and draw offer.
#pragma once

#include "board/position.h"
#include "board/types.h"
#include "xboard/session.h"

class Engine;

void command_xboard(Engine& engine);
void command_protover(Engine& engine, CommandSession& session, const char* line);
void command_new(Engine& engine);
void command_force(Engine& engine);
// "variant normal" or "variant fischerandom" (Fischer random chess: the
// interface sets the start position up next).
void command_variant(Engine& engine, const char* name);
// "white" or "black": that side is to move, the engine plays the other.
void command_side(Engine& engine, Colour side);
void command_go(Engine& engine);
// "option NAME=VALUE": sets one of the options the feature list offers.
void command_option(Engine& engine, const char* line);
// "draw": the opponent offers a draw; the engine accepts ("offer draw")
// when it judges the position a dead or near-certain draw and itself no
// better.
void command_draw(const Engine& engine);
// True when neither side has the material to mate: bare kings, a single
// minor piece, or bishops all on squares of one colour.
bool dead_draw(const Position& p);
// "exit" ends the process at the console; under a GUI it does nothing
// outside analysis mode (which ends on it).
bool exit_ends_process(const Engine& engine);

// Plays the engine's move when it is its turn (and, with pondering on, the
// moves that follow a ponder hit). Returns false when the search handed back
// a move that make_move refused: the loop must end.
bool engine_turn(Engine& engine, CommandSession& session);
// Plays chosen_move as the search found it: the result lines, resignation,
// draw offer, announcement and the game-end tests. game_goes_on tells that
// the move was played and the game goes on. False as engine_turn.
bool play_searched_move(Engine& engine, CommandSession& session, bool& game_goes_on);
