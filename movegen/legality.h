// Legality filter: the moves of a list that make_move accepts.
#pragma once

#include "board/bitboard.h"
#include "board/move_rays.h"
#include "board/position.h"
#include "movegen/move.h"

// Pre-test while in check: false when the move cannot possibly end the check
// (its destination neither blocks a line to the king nor captures a checker).
bool may_resolve_check(const Position& p, const Move& move);
// The part of the test below for a piece other than the king standing on a
// line through its own king: whether it is pinned, and to which line.
int aligned_piece_verdict(const Position& p, const Move& move, Square king);
// For a side to move that is not in check, decided from the attack sets
// without making the move: 1 when make_move would accept it, 0 when it would
// refuse it, -1 for en passant (it opens two squares at once) and for a side
// without a king, which only making the move decides. The common answers
// are inline: move loops ask it of every move.
inline int legality_out_of_check(const Position& p, const Move& move) {
    const int kind = move.kind;
    if (kind == EnPassant) return -1;
    // The generator has checked every square a castling king touches.
    if (kind == CastleKingSide || kind == CastleQueenSide) return 1;
    const Colour us = p.side_to_move;
    const Square king = p.square_of[us][0];
    if (!on_board(king)) return -1;
    // No line runs through the king, so the attack words of other squares
    // hold no ray the king's move could uncover.
    if (move.from == king) return (p.attacks[move.to] & EnemyBits[us]) == 0;
    // Off every line through the king the mover shields nothing, nor does
    // a piece no enemy slider attacks.
    if (move_rays::ray_step[move.from - king + 119] == 0) return 1;
    if (!move_rays::sliders_of(p, p.attacks[move.from] & EnemyBits[us])) return 1;
    return aligned_piece_verdict(p, move, king);
}
// What deciding the replies to a check needs, found once per position: the
// checkers, the squares a reply by another piece must reach (the checker's
// square and, for a slider, the squares between it and the king), the pinned
// pieces, and the squares behind the king on a checking slider's line, which
// the attack sets do not mark because the line stops at the king.
struct CheckReplies {
    bool usable = false;  // false without a single king on its slot
    Square king = OffBoard;
    Bitboard checkers = 0;
    Bitboard block = 0;
    Bitboard pinned = 0;
    Bitboard behind = 0;
};
CheckReplies find_check_replies(const Position& p);
// For a side to move in check, decided without making the move: 1 when
// make_move would accept it, 0 when it would refuse it, -1 for en passant
// and where the replies were not usable.
inline int legality_in_check(const Position& p, const CheckReplies& r, const Move& move) {
    if (!r.usable || move.kind == EnPassant) return -1;
    const Square from = move.from, to = move.to;
    if (from == r.king) {
        if (r.behind & square_bb(to)) return 0;
        return (p.attacks[to] & EnemyBits[p.side_to_move]) == 0;
    }
    // Two checkers leave the king alone to move; a pinned piece stays on its
    // line, which meets the checking line only on the king's square.
    if (r.checkers & (r.checkers - 1)) return 0;
    if (r.pinned & square_bb(from)) return 0;
    return (r.block & square_bb(to)) != 0;
}
// What a move loop asks before it makes a move: make_move's verdict where
// it can be had without making the move (1 accepted, 0 refused, -1 only
// making it tells), so that a move make_move would refuse is skipped without
// being made. A side in check has its replies' square sets found once, here.
class MoveVerdicts {
   public:
    MoveVerdicts(const Position& p, bool checked) : checked_(checked) {
        if (checked) replies_ = find_check_replies(p);
    }
    int of(const Position& p, const Move& move) const {
        if (!checked_) return legality_out_of_check(p, move);
        const int verdict = legality_in_check(p, replies_, move);
        if (verdict >= 0) return verdict;
        return may_resolve_check(p, move) ? -1 : 0;
    }

   private:
    bool checked_;
    CheckReplies replies_;
};
// Drops the illegal moves of the list of the position's ply (only while in
// check); returns the number left. Kept moves stay in place, removals
// reorder the list.
int filter_legal(Position& p, MoveStack& s);
