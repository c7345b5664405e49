// Making and unmaking moves, with the incremental attack-set update.
#pragma once

#include "board/position.h"
#include "board/tables.h"

// Where make_move prefetches the table slot of the position a move leads to,
// as a search hands it over from its table: the board needs to know nothing
// of the table but its array, mask and slot size. The default prefetches
// nothing useful (a prefetch never faults).
struct SlotPrefetch {
    const char* base = nullptr;
    uint32_t mask = 0;
};
constexpr int PrefetchSlotBytes = 16;

// True when the move was made, false when it was refused (it would leave
// the mover's king attacked); a refusal changes nothing at all.
bool make_move(Position& p, const Move& move, SlotPrefetch prefetch = {});
void unmake_move(Position& p);

// Passing the turn, as a search tries it: the record holds only what the
// undo needs, the en-passant square is cleared, and the fifty-move limit is
// raised while the null move stands so that it never completes a draw.
void make_null_move(Position& p);
void unmake_null_move(Position& p);

// What a move other than castling leaves of the key, the rights and the
// en-passant square: make_move sets them from this, and a search can work out
// the key of a child it has not made yet to fetch its table slot early.
struct KeyAfter {
    HashKey key;
    int castling;
    int ep_square;
};
inline KeyAfter key_after(const Position& p, const Move& move) {
    const int kind = move.kind, from = move.from, to = move.to;
    const SquareInfo& mover = p.board[from];
    const Colour us = mover.colour, them = us ^ 1;
    const PieceType promoted = promotion_piece(kind);
    const PieceType new_type = promoted == Empty ? PieceType(mover.type) : promoted;
    const int new_castling = p.castling & p.castle_mask[from] & p.castle_mask[to];
    int new_ep = 0;
    if (kind == PawnDoublePush) {
        // Only a square an enemy pawn could actually capture on counts.
        const int left = to - 1, right = to + 1;
        const SquareInfo* board = p.board;
        if ((on_board(left) && board[left].type == Pawn && board[left].colour == them) ||
            (on_board(right) && board[right].type == Pawn && board[right].colour == them))
            new_ep = us == White ? to + 16 : to - 16;
    }
    HashKey key = p.hash_key ^ zobrist_piece[us][mover.type][from] ^
                  zobrist_piece[us][new_type][to] ^ p.castle_key[p.castling & 15] ^
                  p.castle_key[new_castling & 15] ^ zobrist_ep[p.ep_square] ^ zobrist_ep[new_ep];
    if (is_capture_kind(kind)) {
        const int captured_square = kind == EnPassant ? (us == White ? to + 16 : to - 16) : to;
        const SquareInfo& captured = p.board[captured_square];
        if (captured.type != Empty) key ^= zobrist_piece[them][captured.type][captured_square];
    }
    return {~key, new_castling, new_ep};
}

// Starts loading the slot of a key from the table make_move was handed.
inline void prefetch_slot(SlotPrefetch prefetch, HashKey key) {
    __builtin_prefetch(prefetch.base +
                       (static_cast<uint32_t>(key) & prefetch.mask) * PrefetchSlotBytes);
}
