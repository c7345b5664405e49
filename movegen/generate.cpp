#include "movegen/generate.h"

#include <cstdio>

#include "board/display.h"
#include "board/position.h"
#include "movegen/castling.h"
#include "movegen/move.h"

namespace {

// Squares fixed per colour: forward step, pawn rows.
template <int Side>
struct Sides {
    static constexpr int forward = Side == White ? -16 : 16;
    static constexpr int capture_first = Side == White ? -17 : 17;
    static constexpr int capture_second = Side == White ? -15 : 15;
    static constexpr bool on_seventh(Square sq) { return Side == White ? sq < 0x18 : sq > 0x5f; }
    static constexpr bool on_home_row(Square sq) { return Side == White ? sq > 0x5f : sq < 0x18; }
    static constexpr bool advanced(Square sq) { return Side == White ? sq < 0x28 : sq > 0x4f; }
};

template <int Side>
inline bool attacked(const Position& p, Square sq) {
    return (p.attacks[sq] & EnemyBits[Side]) != 0;
}

template <int Side>
inline void king_moves(const Position& p, ListWriter& w, Square sq) {
    const SquareInfo* board = p.board;
    for (int d = 0; d < 8; ++d) {
        const int to = sq + Directions[d];
        if (!on_board(to) || attacked<Side>(p, to)) continue;
        const SquareInfo& s = board[to];
        if (s.type == Empty)
            w.add(sq, to, Quiet, KingQuietBonus, King);
        else if (s.colour != Side && s.type != King)
            w.add(sq, to, Capture, CaptureBonus + MaterialValue[s.type], King);
    }
    castling_moves<Side>(
        p, sq, [&w](int from, int to, int kind) { w.add(from, to, kind, CastleBonus, King); });
}

// Queen, rook, bishop (sliding) and knight (one step per direction).
template <int Side, PieceType T>
inline void piece_moves(const Position& p, ListWriter& w, Square sq) {
    constexpr int first = T == Rook ? 4 : T == Knight ? 8 : 0;
    constexpr int last = T == Bishop ? 4 : T == Knight ? 16 : 8;
    constexpr bool slides = T != Knight;
    const SquareInfo* board = p.board;
    const int escape = attacked<Side>(p, sq) ? EscapeBonus[T] : SafeBonus[T];
    const int attacked_bonus = escape - AttackedTargetPenalty[T];
    for (int d = first; d < last; ++d) {
        const int step = Directions[d];
        for (int to = sq + step; on_board(to); to += step) {
            const SquareInfo& s = board[to];
            const int bonus = attacked<Side>(p, to) ? attacked_bonus : escape;
            if (s.type == Empty) {
                w.add(sq, to, Quiet, bonus, T);
            } else {
                if (s.colour != Side && s.type != King)
                    w.add(sq, to, Capture, bonus + CaptureBonus + MaterialValue[s.type], T);
                break;
            }
            if (!slides) break;
        }
    }
}

template <int Side>
inline void pawn_moves(const Position& p, ListWriter& w, Square sq) {
    using S = Sides<Side>;
    const SquareInfo* board = p.board;
    const int rank_bonus = S::advanced(sq) ? PawnAdvancedBonus : PawnBonus;
    const bool seventh = S::on_seventh(sq);

    // Steps.
    const int one = sq + S::forward;
    if (on_board(one) && board[one].type == Empty) {
        if (seventh) {
            w.add(sq, one, PromoteQueen, PromoteQueenBonus, Pawn);
            w.add(sq, one, PromoteRook, UnderPromoteBonus, Pawn);
            w.add(sq, one, PromoteBishop, UnderPromoteBonus, Pawn);
            w.add(sq, one, PromoteKnight, UnderPromoteBonus, Pawn);
        } else {
            if (S::on_home_row(sq) && board[one + S::forward].type == Empty)
                w.add(sq, one + S::forward, PawnDoublePush, DoublePushBonus, Pawn);
            w.add(sq, one, PawnPush, rank_bonus, Pawn);
        }
    }

    // Captures, towards the lower file first for white and the higher for black.
    for (int step : {S::capture_first, S::capture_second}) {
        const int to = sq + step;
        if (!on_board(to)) continue;
        const SquareInfo& s = board[to];
        if (s.type == Empty || s.colour == Side || s.type == King) continue;
        const int v = MaterialValue[s.type] - (attacked<Side>(p, to) ? DefendedVictimPenalty : 0);
        if (seventh) {
            w.add(sq, to, CapturePromoteQueen, PromoteQueenBonus + v, Pawn);
            w.add(sq, to, CapturePromoteRook, UnderPromoteBonus, Pawn);
            w.add(sq, to, CapturePromoteBishop, UnderPromoteBonus, Pawn);
            w.add(sq, to, CapturePromoteKnight, UnderPromoteBonus, Pawn);
        } else {
            w.add(sq, to, Capture, CaptureBonus + v + rank_bonus, Pawn);
        }
    }

    // En passant.
    const int ep = p.ep_square;
    if (ep && (ep == sq + S::forward - 1 || ep == sq + S::forward + 1) &&
        en_passant_usable(p, Side, ep))
        w.add(sq, ep, EnPassant, attacked<Side>(p, ep) ? EnPassantAttackedBonus : EnPassantBonus,
              Pawn);
}

template <int Side>
inline void moves_of(const Position& p, ListWriter& w, PieceType t, Square sq) {
    switch (t) {
        case King:
            king_moves<Side>(p, w, sq);
            break;
        case Queen:
            piece_moves<Side, Queen>(p, w, sq);
            break;
        case Rook:
            piece_moves<Side, Rook>(p, w, sq);
            break;
        case Bishop:
            piece_moves<Side, Bishop>(p, w, sq);
            break;
        case Knight:
            piece_moves<Side, Knight>(p, w, sq);
            break;
        case Pawn:
            pawn_moves<Side>(p, w, sq);
            break;
        default:
            break;
    }
}

// A piece-table slot pointing at an empty square means the position is
// corrupt; say so, show the board and go on with the next piece. Nothing is
// taken back and no key is awaited: the caller (a search, a protocol
// session) must not find its position or its input changed under it.
void report_missing_piece(const Position& p, int side, int id, Square sq) {
    if (side == White) {
        std::printf("ply:%d no white piece[%d] to gen moves for at %d ", p.ply, id, sq);
        display_board(p);
    } else {
        std::printf("ply:%d no black piece to gen moves for at %d ", p.ply, sq);
    }
    std::fflush(stdout);
}

template <int Side>
void generate_all(const Position& p, MoveStack& s, const History& h) {
    s.start_list(p.ply);
    ListWriter w(p, s, h);
    const int32_t* squares = p.square_of[Side];
    for (int id = 0; id < 16; ++id) {
        const Square sq = squares[id];
        if (sq & 0x88) continue;
        const PieceType t = p.board[sq].type;
        if (t > Empty) continue;
        if (t == Empty) {
            report_missing_piece(p, Side, id, sq);
            continue;
        }
        moves_of<Side>(p, w, t, sq);
    }
    w.finish();
}

template <int Side, PieceType T>
void one_piece(const Position& p, MoveStack& s, const History& h, Square sq) {
    ListWriter w(p, s, h);
    moves_of<Side>(p, w, T, sq);
    w.finish();
}

}  // namespace

bool en_passant_usable(const Position& p, int side, int ep) {
    const SquareInfo* board = p.board;
    if (side == White) {
        if (row_of(ep) != 2) return false;
        const SquareInfo& behind = board[ep + 16];
        return board[ep].type == Empty && behind.type == Pawn && behind.colour == Black;
    }
    if (row_of(ep) != 5) return false;
    const SquareInfo& behind = board[ep - 16];
    return board[ep].type == Empty && behind.type == Pawn && behind.colour == White;
}

const PieceGenerator PieceGenerators[2][6] = {
    {one_piece<White, King>, one_piece<White, Queen>, one_piece<White, Rook>,
     one_piece<White, Bishop>, one_piece<White, Knight>, one_piece<White, Pawn>},
    {one_piece<Black, King>, one_piece<Black, Queen>, one_piece<Black, Rook>,
     one_piece<Black, Bishop>, one_piece<Black, Knight>, one_piece<Black, Pawn>},
};

void generate_piece_moves(const Position& p, MoveStack& s, const History& h, Colour c, PieceType t,
                          Square sq) {
    if (c < 0 || c > 1 || t < 0 || t > 5) return;
    PieceGenerators[c][t](p, s, h, sq);
}

void generate_moves(const Position& p, MoveStack& s, const History& h) {
    if (p.side_to_move == White)
        generate_all<White>(p, s, h);
    else
        generate_all<Black>(p, s, h);
}

bool is_pseudo_legal(const Position& p, MoveStack& s, const History& h, const Move& move) {
    const int from = move.from;
    if (!on_board(from)) return false;
    const SquareInfo& piece = p.board[from];
    if (piece.type == Empty || piece.colour != p.side_to_move || piece.type > Pawn) return false;
    s.start_list(p.ply);
    generate_piece_moves(p, s, h, piece.colour, piece.type, from);
    for (const Move* m = s.list_begin(p.ply); m < s.list_end_of(p.ply); ++m)
        if (m->to == move.to && m->kind == move.kind) return true;
    return false;
}
