#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_rays.h"

namespace {
constexpr SquareInfo EmptySquare{};
}

void unmake_move(Position& p) {
    const UndoRecord& r = p.undo[--p.undo_count];
    --ply;
    halfmove_clock = r.halfmove_clock;
    castling = r.castling;
    ep_square = r.ep_square;
    hash_key = r.key;
    side_to_move ^= 1;
    other_side ^= 1;

    const int kind = r.move.kind;
    if (kind >= NoMove) return;  // nothing was lifted, nothing moved
    const int from = r.move.from, to = r.move.to;
    SquareInfo* board = p.board;
    const SquareInfo mover = board[to];
    const Colour B = mover.colour, W = B ^ 1;
    const PieceId D = mover.id;

    if (kind == CastleKingSide || kind == CastleQueenSide) {
        const int rook_from = kind == CastleKingSide ? from + 3 : from - 4;
        const int rook_to = kind == CastleKingSide ? from + 1 : from - 1;
        remove_attacks_of_set(p, r.affected);
        const SquareInfo rook = board[rook_to];
        board[to] = EmptySquare;
        board[rook_to] = EmptySquare;
        board[from] = mover;
        board[rook_from] = rook;
        p.square_of[B][D] = from;
        p.square_of[B][rook.id] = rook_from;
        add_attacks_of_set(p, r.affected);
        return;
    }

    const SquareInfo& captured = r.captured;
    const AttackSet mover_bit = piece_bit(B, D);
    const AttackSet captured_bit = captured.id < NoPiece ? piece_bit(W, captured.id) : 0;
    const PieceType promoted = promotion_piece(kind);
    const int captured_square = kind == EnPassant ? (B == White ? to + 16 : to - 16) : to;

    // The rays to re-lay are those of the sliders that reach a square whose
    // occupancy the move changed, found on the board as it is now; a plain
    // capture leaves its target occupied.
    move_rays::RayList rays;
    const AttackSet others = ~(mover_bit | captured_bit);
    rays.add_attackers(p, p.attacks[from] & others, from);
    if (kind == EnPassant) {
        rays.add_attackers(p, p.attacks[to] & others, to);
        rays.add_attackers(p, p.attacks[captured_square] & others, captured_square);
    } else if (!is_capture_kind(kind)) {
        rays.add_attackers(p, p.attacks[to] & others, to);
    }

    // Lift on the board after the move.
    move_rays::walk_piece<false>(p, to, B, mover.type, mover_bit);
    rays.lift(p, B);
    rays.lift(p, W);

    board[from] = mover;
    p.square_of[B][D] = from;
    if (promoted != Empty) {
        board[from].type = Pawn;
        p.material[B] -= material_value[promoted] - material_value[Pawn];
        phase[B] -= phase_value[promoted];
    }
    if (kind == EnPassant) board[to] = EmptySquare;
    board[captured_square] = captured;
    if (captured_bit) {
        p.square_of[W][captured.id] = captured_square;
        p.material[W] += material_value[captured.type];
        phase[W] += phase_value[captured.type];
    }

    // Lay on the restored board.
    rays.lay(p, B);
    rays.lay(p, W);
    move_rays::walk_piece<true>(p, from, B, board[from].type, mover_bit);
    if (captured_bit) move_rays::walk_piece<true>(p, captured_square, W, captured.type, captured_bit);
}
