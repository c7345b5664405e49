// Games of the engine against itself, written to games.pgn.
#pragma once

class Engine;

// Plays games (1..255) from the start position, fast, with the book for the
// first moves, and writes them in PGN to games.pgn (replacing it). In
// Fischer random chess each game starts from a start position drawn at
// random, named in the game's FEN tag, and the book is not asked.
void self_play(Engine& engine, int games);

// Clears the console when standard output is a terminal; writes nothing otherwise.
void clear_screen();
