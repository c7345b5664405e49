// Capture generation for the quiescence search: every capture, the queen
// promotions and the castlings, scored like the full generator but without
// the safe-square bonus, the pawn's rank bonus and the under-promotions.
#include <cstdio>

#include "board/position.h"
#include "interface/display.h"
#include "movegen/generate.h"
#include "movegen/move.h"

namespace {

template <int Side>
inline bool attacked(Square sq) {
    return (position.attacks[sq] & enemy_bits[Side]) != 0;
}

inline bool is_victim(const SquareInfo& s, int side) {
    return s.type != Empty && s.colour != side && s.type != King;
}

template <int Side>
inline void king_captures(ListWriter& w, Square sq) {
    const SquareInfo* board = position.board;
    for (int d = 0; d < 8; ++d) {
        const int to = sq + directions[d];
        if (!on_board(to) || attacked<Side>(to)) continue;
        if (is_victim(board[to], Side))
            w.add(sq, to, Capture, CaptureBonus + material_value[board[to].type], King);
    }
    // Castling exactly as the full generator has it.
    constexpr Square home = Side == White ? 0x74 : 0x04;
    constexpr int king_right = Side == White ? 1 : 4;
    constexpr int queen_right = Side == White ? 2 : 8;
    if (sq != home || (castling & (king_right | queen_right)) == 0 || attacked<Side>(sq)) return;
    if ((castling & king_right) && board[sq + 1].type == Empty && board[sq + 2].type == Empty &&
        board[sq + 3].type == Rook && board[sq + 3].colour == Side && !attacked<Side>(sq + 1) &&
        !attacked<Side>(sq + 2))
        w.add(sq, sq + 2, CastleKingSide, CastleBonus, King);
    if ((castling & queen_right) && board[sq - 1].type == Empty && board[sq - 2].type == Empty &&
        board[sq - 3].type == Empty && board[sq - 4].type == Rook && board[sq - 4].colour == Side &&
        !attacked<Side>(sq - 1) && !attacked<Side>(sq - 2))
        w.add(sq, sq - 2, CastleQueenSide, CastleBonus, King);
}

template <int Side, PieceType T>
inline void piece_captures(ListWriter& w, Square sq) {
    constexpr int first = T == Rook ? 4 : T == Knight ? 8 : 0;
    constexpr int last = T == Bishop ? 4 : T == Knight ? 16 : 8;
    constexpr bool slides = T != Knight;
    const SquareInfo* board = position.board;
    const int escape = CaptureBonus + (attacked<Side>(sq) ? EscapeBonus[T] : 0);
    for (int d = first; d < last; ++d) {
        const int step = directions[d];
        int to = sq + step;
        if (slides)
            while (on_board(to) && board[to].type == Empty) to += step;
        if (!on_board(to) || !is_victim(board[to], Side)) continue;
        const int penalty = attacked<Side>(to) ? AttackedTargetPenalty[T] : 0;
        w.add(sq, to, Capture, escape + material_value[board[to].type] - penalty, T);
    }
}

template <int Side>
inline void pawn_captures(ListWriter& w, Square sq) {
    constexpr int forward = Side == White ? -16 : 16;
    const SquareInfo* board = position.board;
    const bool seventh = Side == White ? sq < 0x18 : sq > 0x5f;
    if (seventh && on_board(sq + forward) && board[sq + forward].type == Empty)
        w.add(sq, sq + forward, PromoteQueen, PromoteQueenBonus, Pawn);
    // Towards the lower file first for white, the higher for black.
    constexpr int first_step = Side == White ? -17 : 17;
    constexpr int second_step = Side == White ? -15 : 15;
    for (int step : {first_step, second_step}) {
        const int to = sq + step;
        if (!on_board(to) || !is_victim(board[to], Side)) continue;
        const int v = material_value[board[to].type] - (attacked<Side>(to) ? DefendedVictimPenalty : 0);
        if (seventh)
            w.add(sq, to, CapturePromoteQueen, PromoteQueenBonus + v, Pawn);
        else
            w.add(sq, to, Capture, CaptureBonus + v, Pawn);
    }
    const int ep = ep_square;
    if (ep && (ep == sq + forward - 1 || ep == sq + forward + 1) && en_passant_usable(Side, ep))
        w.add(sq, ep, EnPassant, attacked<Side>(ep) ? EnPassantAttackedBonus : EnPassantBonus, Pawn);
}

template <int Side>
void generate_all_captures() {
    start_list();
    ListWriter w;
    const int32_t* squares = position.square_of[Side];
    for (int id = 0; id < 16; ++id) {
        const Square sq = squares[id];
        if (sq & 0x88) continue;
        const PieceType t = position.board[sq].type;
        switch (t) {
            case King: king_captures<Side>(w, sq); break;
            case Queen: piece_captures<Side, Queen>(w, sq); break;
            case Rook: piece_captures<Side, Rook>(w, sq); break;
            case Bishop: piece_captures<Side, Bishop>(w, sq); break;
            case Knight: piece_captures<Side, Knight>(w, sq); break;
            case Pawn: pawn_captures<Side>(w, sq); break;
            case Empty:
                // A slot pointing at an empty square: the position is corrupt.
                // Report it and go on; no key is awaited.
                std::printf("ply:%d no %s piece to gencap moves for at %d ", ply,
                            Side == White ? "white" : "black", sq);
                display_board(position);
                std::fflush(stdout);
                break;
            default: break;
        }
    }
    w.finish();
}

}  // namespace

void generate_captures() {
    if (side_to_move == White)
        generate_all_captures<White>();
    else
        generate_all_captures<Black>();
}
