#include "board/position.h"

#include "board/attacks.h"
#include "board/tables.h"

namespace {

// The type sets, the pawn key, the pawn rows and the square sets of the
// pieces the piece table places.
void collect_piece_sets(const Position& p, AttackSet sets[6], uint32_t& pawn_hash, uint64_t rows[2],
                        Bitboard boards[2][6]) {
    for (int t = King; t <= Pawn; ++t) sets[t] = boards[White][t] = boards[Black][t] = 0;
    pawn_hash = 0;
    rows[White] = rows[Black] = 0;
    for (Colour c = White; c <= Black; ++c) {
        for (PieceId id = 0; id < 16; ++id) {
            const Square sq = p.square_of[c][id];
            if (!on_board(sq)) continue;
            const PieceType t = p.board[sq].type;
            if (t < King || t > Pawn) continue;
            sets[t] |= piece_bit(c, id);
            boards[c][t] |= square_bb(sq);
            if (t == Pawn) {
                pawn_hash ^= pawn_hash_term(c, sq);
                rows[c] |= pawn_row_bit(sq);
            }
        }
    }
}

}  // namespace

void clear_undo(Position& p) {
    for (int i = 0; i < UndoCapacity; ++i) p.undo[i] = UndoRecord{};
    p.undo_count = 1;
}

void reset_position(Position& p) {
    clear_undo(p);
    for (SquareInfo& s : p.board) clear_square(s);
    for (auto& side : p.square_of)
        for (int32_t& sq : side) sq = OffBoard;
    rebuild_piece_sets(p);
    set_standard_castling(p);
}

HashKey compute_hash_key(const Position& p) {
    HashKey key = 0;
    for (Square sq = 0; sq < 128; ++sq) {
        if (!on_board(sq) || p.board[sq].type == Empty) continue;
        key ^= zobrist_piece[p.board[sq].colour][p.board[sq].type][sq];
    }
    key ^= p.castle_key[p.castling & 15];
    key ^= zobrist_ep[p.ep_square];
    if (p.side_to_move == Black) key = ~key;
    return key;
}

void rebuild_piece_sets(Position& p) {
    collect_piece_sets(p, p.type_set, p.pawn_hash, p.pawn_rows, p.piece_bb);
}

bool position_is_consistent(const Position& p) {
    int material[2] = {0, 0};
    int phases[2] = {0, 0};
    for (Square sq = 0; sq < 128; ++sq) {
        const SquareInfo& s = p.board[sq];
        if (!on_board(sq)) {
            if (s.type != Empty || s.colour != NoColour || s.id != NoPiece) return false;
            continue;
        }
        if (s.type == Empty) continue;
        if (s.colour > 1 || s.id > 15) return false;
        if (p.square_of[s.colour][s.id] != sq) return false;
        material[s.colour] += MaterialValue[s.type];
        phases[s.colour] += PhaseValue[s.type];
    }
    for (int c = 0; c < 2; ++c) {
        if (material[c] != p.material[c] || phases[c] != p.phase[c]) return false;
        for (int id = 0; id < 16; ++id) {
            int sq = p.square_of[c][id];
            if (sq == OffBoard) continue;
            if (!on_board(sq) || p.board[sq].colour != c || p.board[sq].id != id) return false;
        }
    }
    if (p.other_side != (p.side_to_move ^ 1)) return false;
    AttackSet sets[6];
    uint32_t pawn_hash;
    uint64_t rows[2];
    Bitboard boards[2][6];
    collect_piece_sets(p, sets, pawn_hash, rows, boards);
    if (pawn_hash != p.pawn_hash || rows[White] != p.pawn_rows[White] ||
        rows[Black] != p.pawn_rows[Black])
        return false;
    for (int t = King; t <= Pawn; ++t)
        if (sets[t] != p.type_set[t] || boards[White][t] != p.piece_bb[White][t] ||
            boards[Black][t] != p.piece_bb[Black][t])
            return false;
    if (compute_hash_key(p) != p.hash_key) return false;
    AttackSet fresh[128];
    compute_attacks(p, fresh);
    for (int sq = 0; sq < 128; ++sq)
        if (fresh[sq] != p.attacks[sq]) return false;
    return true;
}
