#include "board/make_move.h"

#include <utility>

#include "board/attacks.h"
#include "board/move_rays.h"
#include "board/tables.h"

namespace {

constexpr SquareInfo EmptySquare{};

// The side change every move ends with: ply, sides, the castling and
// en-passant key terms and the side-to-move complement of the key.
inline void finish_turn(Position& p, int old_castling, int old_ep) {
    ++p.ply;
    p.side_to_move ^= 1;
    p.other_side ^= 1;
    p.hash_key ^= p.castle_key[old_castling & 15] ^ p.castle_key[p.castling & 15] ^
                  zobrist_ep[old_ep] ^ zobrist_ep[p.ep_square];
    p.hash_key = ~p.hash_key;
}

// Castling is never refused: the generator has checked every square the king
// touches, and nothing else can expose the king. King and rook may land on
// each other's squares or stay where they are (Fischer random chess), so
// both squares are cleared before either piece is placed.
bool make_castle(Position& p, const Move& move) {
    const int from = move.from, to = move.to, kind = move.kind;
    const SquareInfo king = p.board[from];
    const Colour us = king.colour;
    const bool queen_side = kind == CastleQueenSide;
    const int rook_from = p.castle_rook[right_index(us, queen_side)];
    const int rook_to = castled_rook_square(us, queen_side);
    const SquareInfo rook = p.board[rook_from];
    const AttackSet affected = p.attacks[from] | p.attacks[to] | p.attacks[rook_from] |
                               p.attacks[rook_to] | piece_bit(us, king.id) | piece_bit(us, rook.id);
    // Every affected piece is lifted whole while the attack sets are logged.
    save_attacks_lifting(p, p.attack_log[p.undo_count], affected);
    push_undo(p, move, affected, EmptySquare);
    const int old_castling = p.castling, old_ep = p.ep_square;

    p.board[from] = EmptySquare;
    p.board[rook_from] = EmptySquare;
    p.board[to] = king;
    p.board[rook_to] = rook;
    p.square_of[us][king.id] = to;
    p.square_of[us][rook.id] = rook_to;
    p.piece_bb[us][King] ^= square_bb(from) ^ square_bb(to);
    p.piece_bb[us][Rook] ^= square_bb(rook_from) ^ square_bb(rook_to);
    p.hash_key ^= zobrist_piece[us][King][from] ^ zobrist_piece[us][King][to] ^
                  zobrist_piece[us][Rook][rook_from] ^ zobrist_piece[us][Rook][rook_to];
    const int castled_bit = us == White ? (kind == CastleKingSide ? 0x10 : 0x20)
                                        : (kind == CastleKingSide ? 0x40 : 0x80);
    p.castling = (p.castling & (us == White ? 0xFC : 0xF3)) | castled_bit;
    p.halfmove_clock = 0;
    p.ep_square = 0;
    add_attacks_of_set(p, affected);
    finish_turn(p, old_castling, old_ep);
    return true;
}

}  // namespace

bool make_move(Position& p, const Move& move, SlotPrefetch prefetch) {
    const int kind = move.kind;
    if (kind >= NoMove) {
        // The null move only passes the turn.
        finish_turn(p, p.castling, p.ep_square);
        return true;
    }
    if (kind == CastleKingSide || kind == CastleQueenSide) return make_castle(p, move);

    const int from = move.from, to = move.to;
    const SquareInfo mover = p.board[from];
    const Colour us = mover.colour, them = us ^ 1;
    const PieceType mover_type = mover.type;
    const PieceId mover_id = mover.id;
    const AttackSet mover_bit = piece_bit(us, mover_id);
    const PieceType promoted = promotion_piece(kind);
    const PieceType new_type = promoted == Empty ? mover_type : promoted;
    const int captured_square = kind == EnPassant ? (us == White ? to + 16 : to - 16) : to;
    const SquareInfo captured = is_capture_kind(kind) ? p.board[captured_square] : EmptySquare;

    // The key after the move, worked out first: the caller probes the table
    // with it right after the move, and the slot's load then overlaps the
    // attack update.
    const KeyAfter after = key_after(p, move);
    const int new_castling = after.castling;
    const int new_ep = after.ep_square;
    const HashKey new_key = after.key;
    prefetch_slot(prefetch, new_key);

    // Affected set, kept in the record: the pieces whose rays end on a square
    // that changes occupancy, the mover, and the captured piece. Of these only
    // the mover, the captured piece and the sliders' rays through the changed
    // squares actually need re-laying.
    AttackSet affected = p.attacks[from] | mover_bit;
    AttackSet captured_bit = 0;
    move_rays::RayList rays;  // en passant: three changed squares, whole rays re-laid
    move_rays::RayEdits edits;
    switch (kind) {
        case Capture:
        case CapturePromoteQueen:
        case CapturePromoteRook:
        case CapturePromoteBishop:
        case CapturePromoteKnight:
            // The destination stays occupied: only the vacated square opens lines.
            captured_bit = piece_bit(them, captured.id);
            edits.vacate(p, p.attacks[from] & ~(mover_bit | captured_bit), from, OffBoard);
            break;
        case EnPassant:
            captured_bit = piece_bit(them, captured.id);
            affected |= p.attacks[to] | p.attacks[captured_square];
            rays.add_attackers(p, p.attacks[from] & ~(mover_bit | captured_bit), from);
            rays.add_attackers(p, p.attacks[to] & ~(mover_bit | captured_bit), to);
            rays.add_attackers(p, p.attacks[captured_square] & ~(mover_bit | captured_bit),
                               captured_square);
            break;
        default:
            affected |= p.attacks[to];
            edits.vacate(p, p.attacks[from] & ~mover_bit, from, to);
            edits.occupy(p, p.attacks[to] & ~mover_bit, to);
            break;
    }
    affected |= captured_bit;

    // Lift on the board as it still is: the mover and the captured piece
    // while the attack sets are logged, then the rays through the changed squares.
    AttackSet* const log = p.attack_log[p.undo_count];
    save_attacks_lifting(p, log, mover_bit | captured_bit);
    rays.lift(p, us);
    rays.lift(p, them);
    edits.lift(p);

    p.board[from] = EmptySquare;
    if (kind == EnPassant) p.board[captured_square] = EmptySquare;
    set_square(p.board[to], us, new_type, mover_id);
    p.square_of[us][mover_id] = to;
    if (captured_bit) p.square_of[them][captured.id] = OffBoard;

    // Legality: lay the opponent's rays first and look at the king.
    rays.lay(p, them);
    edits.lay(p, them);
    const Square king = p.square_of[us][0];
    // A side without a king (set-up text outside the model) reads an
    // off-board word, which is always empty.
    if (p.attacks[king & 0x7F] & EnemyBits[us]) {
        p.board[from] = mover;
        p.board[to] = kind == EnPassant ? EmptySquare : captured;
        if (kind == EnPassant) p.board[captured_square] = captured;
        p.square_of[us][mover_id] = from;
        if (captured_bit) p.square_of[them][captured.id] = captured_square;
        restore_attacks(p, log);
        return false;
    }
    rays.lay(p, us);
    edits.lay(p, us);
    move_rays::walk_piece<true>(p, to, us, new_type, mover_bit);

    push_undo(p, move, affected, captured);

    // The mover leaves a square of its type for one it did not hold.
    p.piece_bb[us][mover_type] ^= square_bb(from);
    p.piece_bb[us][new_type] ^= square_bb(to);
    if (captured_bit) {
        p.piece_bb[them][captured.type] ^= square_bb(captured_square);
        p.material[them] -= MaterialValue[captured.type];
        p.phase[them] -= PhaseValue[captured.type];
        // Out of every set: a corrupt set-up text can give two pieces one id.
        for (AttackSet& set : p.type_set) set &= ~captured_bit;
        if (captured.type == Pawn) {
            p.pawn_hash ^= pawn_hash_term(them, captured_square);
            p.pawn_rows[them] &= ~pawn_row_bit(captured_square);
        }
    }
    if (mover_type == Pawn) {
        p.pawn_hash ^= pawn_hash_term(us, from);
        p.pawn_rows[us] &= ~pawn_row_bit(from);
        if (promoted == Empty) {
            p.pawn_hash ^= pawn_hash_term(us, to);
            p.pawn_rows[us] |= pawn_row_bit(to);
        }
    }
    if (promoted != Empty) {
        p.material[us] += MaterialValue[promoted] - MaterialValue[Pawn];
        p.phase[us] += PhaseValue[promoted];
        p.type_set[Pawn] &= ~mover_bit;
        p.type_set[promoted] |= mover_bit;
    }
    // Pawn moves never touch a square of the mask, so one rule serves all kinds.
    p.castling = new_castling;
    p.halfmove_clock = kind == Quiet ? p.halfmove_clock + 1 : 0;
    p.ep_square = new_ep;
    p.hash_key = new_key;
    ++p.ply;
    p.side_to_move ^= 1;
    p.other_side ^= 1;
    return true;
}

void make_null_move(Position& p) {
    push_undo(p, Move{}, 0, EmptySquare);
    ++p.ply;
    ++p.halfmove_clock;
    p.hash_key ^= zobrist_ep[p.ep_square] ^ zobrist_ep[0];
    p.hash_key = ~p.hash_key;
    p.ep_square = 0;
    std::swap(p.side_to_move, p.other_side);
    p.fifty_limit += NullFiftyRaise;
}
