#include "engine/game.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "eval/pawn_table.h"
#include "movegen/generate.h"
#include "search/hash_table.h"

Game::Game() {
    search.listener = report.get();
    search.threads = &threads;
    search.table = &table;
    worker.context = &search;
    worker.table = &table;
    worker.eval.pawns = &pawns;
    reset_position(position);
    reset_position(worker.position);
}

void start_position(Position& p, Worker& w, const char* fen) {
    read_fen(p, fen);
    restart_tables(p, w);
}

void restart_tables(Position& p, Worker& w) {
    history_clear(w.history);
    quiet_history_clear(*w.quiet_history);
    tt_clear(*w.table);
    pawn_clear(*w.eval.pawns);
    w.move_stack.reset_base();
    generate_game_moves(p, w);
}

void generate_game_moves(Position& p, Worker& w) {
    p.ply = 1;
    generate_moves(p, w.move_stack, w.history);
}

bool make_room_in_record(Position& p) {
    if (p.undo_count < GameRecordLimit) return false;
    int back = std::min(p.halfmove_clock, p.undo_count - 1);
    if (back >= GameRecordLimit / 2) back = 0;
    std::vector<Move> moves;
    for (int i = 0; i < back; ++i) {
        moves.push_back(p.undo[p.undo_count - 1].move);
        p.ply = 2;
        unmake_move(p);
    }
    char fen[FenTextSize];
    write_fen(p, fen);
    const std::string text = std::string(fen) + " " + std::to_string(p.halfmove_clock);
    read_fen(p, text.c_str());
    for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
        make_move(p, *m);
        p.ply = 1;
    }
    p.ply = 1;
    return true;
}

void set_classic(Game& game, bool on) {
    game.search.set_classic(on);
    if (on == (game.user_values != nullptr)) return;
    if (on) {
        game.user_values = std::make_unique<EvalValues>(values_in_force());
        EvalValues first = classic_values();
        // The table sizes are the user's, not the evaluation's.
        first.personality.main_hash_mask = personality.main_hash_mask;
        first.personality.pawn_hash_mask = personality.pawn_hash_mask;
        put_in_force(first);
    } else {
        put_in_force(*game.user_values);
        game.user_values.reset();
    }
    tt_clear(game.table);
    pawn_clear(game.pawns);
}
