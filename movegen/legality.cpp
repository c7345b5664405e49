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

int aligned_piece_verdict(const Position& p, const Move& move, Square king) {
    using move_rays::ray_step;
    const Colour us = p.side_to_move;
    const Square from = move.from, to = move.to;
    const int step = ray_step[from - king + 119];
    for (Square s = king + step; s != from; s += step)
        if (p.board[s].type != Empty) return 1;
    // Pinned by an enemy slider beyond it on the same line: it may only move along the line.
    const bool diagonal = step == 15 || step == -15 || step == 17 || step == -17;
    for (AttackSet set = p.attacks[from] & EnemyBits[us]; set; set &= set - 1) {
        const Square s = p.square_of_bit(bit_index(set));
        if (ray_step[s - from + 119] != step) continue;
        const PieceType t = p.board[s].type;
        if (t == Queen || t == (diagonal ? Bishop : Rook)) return ray_step[to - king + 119] == step;
    }
    return 1;
}

CheckReplies find_check_replies(const Position& p) {
    CheckReplies r;
    const Colour us = p.side_to_move, them = us ^ 1;
    const Square king = p.square_of[us][0];
    if (!on_board(king) || p.piece_bb[us][King] != square_bb(king)) return r;
    r.usable = true;
    r.king = king;
    const int k = bb_index(king);
    const Bitboard* const theirs = p.piece_bb[them];
    const Bitboard own = p.colour_bb(us);
    const Bitboard occupied = own | p.colour_bb(them);
    const Bitboard straight = theirs[Rook] | theirs[Queen];
    const Bitboard diagonal = theirs[Bishop] | theirs[Queen];
    r.checkers = (LeaperTable.knight[k] & theirs[Knight]) |
                 (LeaperTable.pawn[us][k] & theirs[Pawn]) | (rook_attacks(k, occupied) & straight) |
                 (bishop_attacks(k, occupied) & diagonal);
    for (Bitboard set = r.checkers; set; set &= set - 1) {
        const int c = bb_first(set);
        const Bitboard at = Bitboard{1} << c;
        r.block |= at;
        // A checking slider checks along its line to the king.
        if (!((straight | diagonal) & at)) continue;
        const Square from = bb_square(c);
        const int step = move_rays::ray_step[king - from + 119];
        for (Square t = from + step; t != king; t += step) r.block |= square_bb(t);
        if (on_board(king + step)) r.behind |= square_bb(king + step);
    }
    // Pinned pieces: an own piece alone between the king and an enemy slider.
    for (const bool diag : {false, true}) {
        const Bitboard sliders = diag ? diagonal : straight;
        const Bitboard seen =
            diag ? bishop_attacks(k, occupied & ~own) : rook_attacks(k, occupied & ~own);
        for (Bitboard set = seen & sliders & ~r.checkers; set; set &= set - 1) {
            const int s = bb_first(set);
            const Bitboard between =
                diag ? bishop_attacks(k, Bitboard{1} << s) & bishop_attacks(s, Bitboard{1} << k)
                     : rook_attacks(k, Bitboard{1} << s) & rook_attacks(s, Bitboard{1} << k);
            const Bitboard blockers = between & occupied;
            if (blockers && !(blockers & (blockers - 1))) r.pinned |= blockers;
        }
    }
    return r;
}

int filter_legal(Position& p, MoveStack& s) {
    Move* cursor = s.list_begin(p.ply);
    Move* end = s.list_end_of(p.ply);
    const CheckReplies replies = find_check_replies(p);
    int count = 0;
    auto legal = [&](const Move& m) {
        if (!may_resolve_check(p, m)) return false;
        const int decided = legality_in_check(p, replies, m);
        if (decided >= 0) return decided == 1;
        if (!make_move(p, m)) return false;
        unmake_move(p);
        return true;
    };
    while (cursor < end) {
        if (legal(*cursor)) {
            ++count;
            ++cursor;
        } else {
            *cursor = *--end;
        }
    }
    s.list_end[p.ply] = end;
    return count;
}
