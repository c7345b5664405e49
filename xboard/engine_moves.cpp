#include "xboard/engine_moves.h"

#include <cstring>

#include "board/make_move.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "movegen/move.h"
#include "movegen/notation.h"
#include "search/worker.h"

void announced_move_text(const Position& p, const Move& move, char* out) {
    // XBoard writes castling in Fischer random chess as O-O and O-O-O.
    if (p.chess960 && (move.kind == CastleKingSide || move.kind == CastleQueenSide)) {
        std::strcpy(out, move.kind == CastleKingSide ? "O-O" : "O-O-O");
        return;
    }
    long_algebraic_text(p, move, out);
}

void remember_expected_reply(Engine& engine, const Move& played) {
    const Worker& w = engine.game.worker;
    const bool known = w.pv_length[1] > 2 && same_move(w.pv[1][1], played);
    engine.xboard.reply_after_move = known ? w.pv[1][2] : Move{};
    engine.xboard.reply_key = engine.game.position.hash_key;
}

Move expected_reply(Engine& engine) {
    Game& game = engine.game;
    const Move none{};
    if (engine.xboard.reply_key != game.position.hash_key ||
        engine.xboard.reply_after_move.to == OffBoard)
        return none;
    const MoveStack& s = game.worker.move_stack;
    for (const Move* m = s.list_begin(game.position.ply); m < s.list_end_of(game.position.ply);
         ++m) {
        if (!same_move(*m, engine.xboard.reply_after_move) || !make_move(game.position, *m))
            continue;
        unmake_move(game.position);
        return *m;
    }
    return none;
}
