// The engine's moves as the console and XBoard see them: the text a move
// is announced in, and the reply the engine's search expected to it (the
// hint, and the move pondering assumes).
#pragma once

#include "board/position.h"
#include "board/types.h"
#include "xboard/session.h"

class Engine;

// Writes the coordinate text of a move announced to a GUI: from, to and a
// lower-case promotion letter, so the GUI's game and ours stay the same; in
// Fischer random chess castling as O-O or O-O-O (at most 6 bytes).
void announced_move_text(const Position& p, const Move& move, char* out);

// The reply the engine's last search expected to its move, while the
// position is the one after that move and the reply is legal there; the
// empty move (to = 0x88) otherwise.
Move expected_reply(Engine& engine, CommandSession& session);

// Keeps the reply the last search expected to played, the engine's move now
// on the board (none when its line does not start with that move).
void remember_expected_reply(Engine& engine, CommandSession& session, const Move& played);
