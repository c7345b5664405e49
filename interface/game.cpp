#include "interface/game.h"

#include "board/fen.h"
#include "eval/pawn_table.h"
#include "movegen/generate.h"
#include "search/hash_table.h"

Game game;

Game::Game() {
    reset_position(position);
    reset_position(worker.position);
}

void start_position(Position& p, Worker& w, const char* fen) {
    read_fen(p, fen);
    restart_tables(p, w);
}

void restart_tables(Position& p, Worker& w) {
    history_clear(w.history);
    tt_clear();
    pawn_clear();
    w.move_stack.reset_base();
    generate_game_moves(p, w);
}

void generate_game_moves(Position& p, Worker& w) {
    p.ply = 1;
    generate_moves(p, w.move_stack, w.history);
}
