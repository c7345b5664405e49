// A game read from PGN played through on the board: its start position, its
// moves as the board knows them and in standard notation, and where and why
// it stops early when a move cannot be read or is not legal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/position.h"
#include "movegen/san.h"
#include "review/pgn_reader.h"

// A position with a record of its own, to play a game through on.
struct GameBoard {
    MoveRecord record;
    Position position{record};
};

struct ReplayedGame {
    std::string start_fen;  // for read_fen; empty when the start cannot be set up
    int first_number = 1;   // the move number of the first move
    int first_side = White;
    std::vector<Move> moves;
    std::vector<std::string> san;  // the standard text of each move
    std::vector<int> choices;      // the legal moves of the position before each move
    int final_choices = 0;         // the legal moves after the last one (0: mate or stalemate)
    bool final_check = false;      // the side to move after the last move is in check
    // Why the game stops before its end (or is not played at all), as a
    // sentence for the user; empty when every move was played.
    std::string problem;
};

// Plays the game through.
ReplayedGame replay_game(const PgnGame& game, SanLists& lists);

// Sets p up at the game's start; the moves are then made in order.
void set_up_start(Position& p, const ReplayedGame& game);

// The move number and side of the move with the given index.
int move_number(const ReplayedGame& game, size_t index);
int mover(const ReplayedGame& game, size_t index);
