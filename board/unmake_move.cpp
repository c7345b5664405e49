#include <utility>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/tables.h"

namespace {
constexpr SquareInfo EmptySquare{};
}

// The pieces go back by hand; the attack sets are copied back from the log
// make_move wrote for this record.
void unmake_move(Position& p) {
    const int index = --p.undo_count;
    const UndoRecord& r = p.undo[index];
    --p.ply;
    p.halfmove_clock = r.halfmove_clock;
    p.castling = r.castling;
    p.ep_square = r.ep_square;
    p.hash_key = r.key;
    p.side_to_move ^= 1;
    p.other_side ^= 1;

    const int kind = r.move.kind;
    if (kind >= NoMove) return;  // nothing was lifted, nothing moved
    const int from = r.move.from, to = r.move.to;
    SquareInfo* board = p.board;
    const SquareInfo mover = board[to];
    const Colour us = mover.colour, them = us ^ 1;
    const PieceId mover_id = mover.id;

    if (kind == CastleKingSide || kind == CastleQueenSide) {
        const bool queen_side = kind == CastleQueenSide;
        const int rook_from = p.castle_rook[right_index(us, queen_side)];
        const int rook_to = castled_rook_square(us, queen_side);
        const SquareInfo rook = board[rook_to];
        board[to] = EmptySquare;
        board[rook_to] = EmptySquare;
        board[from] = mover;
        board[rook_from] = rook;
        p.square_of[us][mover_id] = from;
        p.square_of[us][rook.id] = rook_from;
        p.piece_bb[us][King] ^= square_bb(from) ^ square_bb(to);
        p.piece_bb[us][Rook] ^= square_bb(rook_from) ^ square_bb(rook_to);
        restore_attacks(p, p.attack_log[index]);
        return;
    }

    const SquareInfo& captured = r.captured;
    const PieceType promoted = promotion_piece(kind);
    const int captured_square = kind == EnPassant ? (us == White ? to + 16 : to - 16) : to;

    board[from] = mover;
    p.square_of[us][mover_id] = from;
    p.piece_bb[us][mover.type] ^= square_bb(to);
    p.piece_bb[us][promoted != Empty ? Pawn : mover.type] ^= square_bb(from);
    if (promoted != Empty) {
        board[from].type = Pawn;
        p.material[us] -= MaterialValue[promoted] - MaterialValue[Pawn];
        p.phase[us] -= PhaseValue[promoted];
        const AttackSet mover_bit = piece_bit(us, mover_id);
        p.type_set[promoted] &= ~mover_bit;
        p.type_set[Pawn] |= mover_bit;
        p.pawn_hash ^= pawn_hash_term(us, from);
        p.pawn_rows[us] |= pawn_row_bit(from);
    } else if (mover.type == Pawn) {
        p.pawn_hash ^= pawn_hash_term(us, from) ^ pawn_hash_term(us, to);
        p.pawn_rows[us] ^= pawn_row_bit(from) | pawn_row_bit(to);
    }
    if (kind == EnPassant) board[to] = EmptySquare;
    board[captured_square] = captured;
    if (captured.id < NoPiece) {
        p.square_of[them][captured.id] = captured_square;
        p.piece_bb[them][captured.type] ^= square_bb(captured_square);
        p.material[them] += MaterialValue[captured.type];
        p.phase[them] += PhaseValue[captured.type];
        p.type_set[captured.type] |= piece_bit(them, captured.id);
        if (captured.type == Pawn) {
            p.pawn_hash ^= pawn_hash_term(them, captured_square);
            p.pawn_rows[them] |= pawn_row_bit(captured_square);
        }
    }
    restore_attacks(p, p.attack_log[index]);
}

void unmake_null_move(Position& p) {
    p.fifty_limit -= NullFiftyRaise;
    --p.undo_count;
    const UndoRecord& u = p.undo[p.undo_count];
    p.hash_key = u.key;
    p.halfmove_clock = u.halfmove_clock;
    p.castling = u.castling;
    p.ep_square = u.ep_square;
    std::swap(p.side_to_move, p.other_side);
    --p.ply;
}
