#include "book/polyglot_key.h"

namespace {

// The format numbers its pieces pawn, knight, bishop, rook, queen, king, black
// before white: kind = 2 * rank + (white ? 1 : 0). Indexed by PieceType.
constexpr int PolyglotRank[6] = {5, 4, 3, 2, 1, 0};

// Rows from the first rank up; our rows run from the eighth rank down.
int polyglot_square(Square sq) { return 8 * (7 - row_of(sq)) + file_of(sq); }

bool holds_pawn(const Position& p, int sq, Colour colour) {
    if (sq & 0x88) return false;
    const SquareInfo& s = p.board[sq];
    return s.type == Pawn && s.colour == colour;
}

}  // namespace

uint64_t polyglot_key(const Position& p) {
    uint64_t key = 0;
    for (Square sq = 0; sq < 128; ++sq) {
        if (sq & 0x88) continue;
        const SquareInfo& s = p.board[sq];
        if (s.type == Empty || s.colour > Black) continue;
        const int kind = 2 * PolyglotRank[s.type] + (s.colour == White ? 1 : 0);
        key ^= PolyglotRandom[64 * kind + polyglot_square(sq)];
    }

    // Our rights word has the same order as the format's four entries.
    for (int right = 0; right < 4; ++right)
        if (p.castling & (1 << right)) key ^= PolyglotRandom[PolyglotCastleOffset + right];

    // The en-passant square lies behind the pawn that moved; the pawns that
    // could take stand beside that pawn, one row further on.
    if (p.ep_square != 0) {
        const Colour mover = p.side_to_move;
        const int pawn_row_step = mover == White ? 16 : -16;
        const int beside = p.ep_square + pawn_row_step;
        if (holds_pawn(p, beside - 1, mover) || holds_pawn(p, beside + 1, mover))
            key ^= PolyglotRandom[PolyglotEnPassantOffset + file_of(p.ep_square)];
    }

    if (p.side_to_move == White) key ^= PolyglotRandom[PolyglotTurnOffset];
    return key;
}
