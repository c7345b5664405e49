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

void remember_expected_reply(Engine& engine, CommandSession& session, const Move& played) {
    session.xboard.reply_after_move = engine.line_reply(played);
    session.xboard.reply_key = engine.position().hash_key;
}

Move expected_reply(Engine& engine, CommandSession& session) {
    Move reply{};
    if (session.xboard.reply_key != engine.position().hash_key ||
        session.xboard.reply_after_move.to == OffBoard)
        return reply;
    engine.listed_legal_move(session.xboard.reply_after_move, reply);
    return reply;
}
