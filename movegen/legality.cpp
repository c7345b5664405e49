#include "movegen/legality.h"

#include "board/make_move.h"
#include "board/move_rays.h"
#include "board/tables.h"

bool may_resolve_check(const Position& p, const Move& move) {
    if (p.board[move.from].type == King) return true;
    const int relation = square_relation[p.square_of[p.side_to_move][0] - move.to + 119];
    if (relation == 0) return false;
    // A knight-jump square helps only by capturing the checking knight; every
    // capturing kind counts, under-promotions included.
    if (relation == 2 && !is_capture_kind(move.kind)) return false;
    return true;
}

int legality_out_of_check(const Position& p, const Move& move) {
    using move_rays::ray_step;
    const int kind = move.kind;
    if (kind == EnPassant) return -1;
    // The generator has checked every square a castling king touches.
    if (kind == CastleKingSide || kind == CastleQueenSide) return 1;
    const Colour us = p.side_to_move;
    const Square king = p.square_of[us][0];
    if (!on_board(king)) return -1;
    const Square from = move.from, to = move.to;
    // No line runs through the king, so the attack words of other squares
    // hold no ray the king's move could uncover.
    if (from == king) return (p.attacks[to] & enemy_bits[us]) == 0;
    // Off every line through the king the mover shields nothing.
    const int step = ray_step[from - king + 119];
    if (step == 0) return 1;
    for (Square s = king + step; s != from; s += step)
        if (p.board[s].type != Empty) return 1;
    // Pinned by an enemy slider beyond it on the same line: it may only move along the line.
    const bool diagonal = step == 15 || step == -15 || step == 17 || step == -17;
    for (AttackSet set = p.attacks[from] & enemy_bits[us]; set; set &= set - 1) {
        const Square s = p.square_of_bit(bit_index(set));
        if (ray_step[s - from + 119] != step) continue;
        const PieceType t = p.board[s].type;
        if (t == Queen || t == (diagonal ? Bishop : Rook)) return ray_step[to - king + 119] == step;
    }
    return 1;
}

int filter_legal(Position& p, MoveStack& s) {
    Move* cursor = s.list_begin(p.ply);
    Move* end = s.list_end_of(p.ply);
    int count = 0;
    while (cursor < end) {
        if (may_resolve_check(p, *cursor) && make_move(p, *cursor)) {
            unmake_move(p);
            ++count;
            ++cursor;
        } else {
            *cursor = *--end;
        }
    }
    s.list_end[p.ply] = end;
    return count;
}
