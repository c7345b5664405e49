#include "movegen/generate.h"

#include <cstdio>

#include "board/position.h"
#include "board/display.h"
#include "movegen/move.h"

namespace {

// Squares fixed per colour: forward step, pawn rows, castling squares.
template <int Side>
struct Sides {
    static constexpr int forward = Side == White ? -16 : 16;
    static constexpr int capture_first = Side == White ? -17 : 17;
    static constexpr int capture_second = Side == White ? -15 : 15;
    static constexpr bool on_seventh(Square sq) { return Side == White ? sq < 0x18 : sq > 0x5f; }
    static constexpr bool on_home_row(Square sq) { return Side == White ? sq > 0x5f : sq < 0x18; }
    static constexpr bool advanced(Square sq) { return Side == White ? sq < 0x28 : sq > 0x4f; }
    static constexpr Square king_home = Side == White ? 0x74 : 0x04;
    static constexpr int king_side_right = Side == White ? 1 : 4;
    static constexpr int queen_side_right = Side == White ? 2 : 8;
};

template <int Side>
inline bool attacked(Square sq) {
    return (position.attacks[sq] & enemy_bits[Side]) != 0;
}

// Castling: rights present, the king on its home square with the rook in the
// corner, the squares between empty, and the king's start, transit and
// destination squares unattacked (the b-file square may be attacked).
template <int Side>
inline void castling_moves(ListWriter& w, Square sq) {
    using S = Sides<Side>;
    if (sq != S::king_home || (position.castling & (S::king_side_right | S::queen_side_right)) == 0) return;
    const SquareInfo* board = position.board;
    if (attacked<Side>(sq)) return;
    if ((position.castling & S::king_side_right) && board[sq + 1].type == Empty &&
        board[sq + 2].type == Empty && board[sq + 3].type == Rook && board[sq + 3].colour == Side &&
        !attacked<Side>(sq + 1) && !attacked<Side>(sq + 2))
        w.add(sq, sq + 2, CastleKingSide, CastleBonus, King);
    if ((position.castling & S::queen_side_right) && board[sq - 1].type == Empty &&
        board[sq - 2].type == Empty && board[sq - 3].type == Empty &&
        board[sq - 4].type == Rook && board[sq - 4].colour == Side && !attacked<Side>(sq - 1) &&
        !attacked<Side>(sq - 2))
        w.add(sq, sq - 2, CastleQueenSide, CastleBonus, King);
}

template <int Side>
inline void king_moves(ListWriter& w, Square sq) {
    const SquareInfo* board = position.board;
    for (int d = 0; d < 8; ++d) {
        const int to = sq + directions[d];
        if (!on_board(to) || attacked<Side>(to)) continue;
        const SquareInfo& s = board[to];
        if (s.type == Empty)
            w.add(sq, to, Quiet, KingQuietBonus, King);
        else if (s.colour != Side && s.type != King)
            w.add(sq, to, Capture, CaptureBonus + material_value[s.type], King);
    }
    castling_moves<Side>(w, sq);
}

// Queen, rook, bishop (sliding) and knight (one step per direction).
template <int Side, PieceType T>
inline void piece_moves(ListWriter& w, Square sq) {
    constexpr int first = T == Rook ? 4 : T == Knight ? 8 : 0;
    constexpr int last = T == Bishop ? 4 : T == Knight ? 16 : 8;
    constexpr bool slides = T != Knight;
    const SquareInfo* board = position.board;
    const int escape = attacked<Side>(sq) ? EscapeBonus[T] : SafeBonus[T];
    const int attacked_bonus = escape - AttackedTargetPenalty[T];
    for (int d = first; d < last; ++d) {
        const int step = directions[d];
        for (int to = sq + step; on_board(to); to += step) {
            const SquareInfo& s = board[to];
            const int bonus = attacked<Side>(to) ? attacked_bonus : escape;
            if (s.type == Empty) {
                w.add(sq, to, Quiet, bonus, T);
            } else {
                if (s.colour != Side && s.type != King)
                    w.add(sq, to, Capture, bonus + CaptureBonus + material_value[s.type], T);
                break;
            }
            if (!slides) break;
        }
    }
}

template <int Side>
inline void pawn_moves(ListWriter& w, Square sq) {
    using S = Sides<Side>;
    const SquareInfo* board = position.board;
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
        const int v = material_value[s.type] - (attacked<Side>(to) ? DefendedVictimPenalty : 0);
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
    const int ep = position.ep_square;
    if (ep && (ep == sq + S::forward - 1 || ep == sq + S::forward + 1) && en_passant_usable(Side, ep))
        w.add(sq, ep, EnPassant, attacked<Side>(ep) ? EnPassantAttackedBonus : EnPassantBonus, Pawn);
}

template <int Side>
inline void moves_of(ListWriter& w, PieceType t, Square sq) {
    switch (t) {
        case King: king_moves<Side>(w, sq); break;
        case Queen: piece_moves<Side, Queen>(w, sq); break;
        case Rook: piece_moves<Side, Rook>(w, sq); break;
        case Bishop: piece_moves<Side, Bishop>(w, sq); break;
        case Knight: piece_moves<Side, Knight>(w, sq); break;
        case Pawn: pawn_moves<Side>(w, sq); break;
        default: break;
    }
}

// A piece-table slot pointing at an empty square means the position is
// corrupt; say so, show the board and go on with the next piece. Nothing is
// taken back and no key is awaited: the caller (a search, a protocol
// session) must not find its position or its input changed under it.
void report_missing_piece(int side, int id, Square sq) {
    if (side == White) {
        std::printf("ply:%d no white piece[%d] to gen moves for at %d ", position.ply, id, sq);
        display_board(position);
    } else {
        std::printf("ply:%d no black piece to gen moves for at %d ", position.ply, sq);
    }
    std::fflush(stdout);
}

template <int Side>
void generate_all() {
    start_list();
    ListWriter w;
    const int32_t* squares = position.square_of[Side];
    for (int id = 0; id < 16; ++id) {
        const Square sq = squares[id];
        if (sq & 0x88) continue;
        const PieceType t = position.board[sq].type;
        if (t > Empty) continue;
        if (t == Empty) {
            report_missing_piece(Side, id, sq);
            continue;
        }
        moves_of<Side>(w, t, sq);
    }
    w.finish();
}

template <int Side, PieceType T>
void one_piece(Square sq) {
    ListWriter w;
    moves_of<Side>(w, T, sq);
    w.finish();
}

}  // namespace

bool en_passant_usable(int side, int ep) {
    const SquareInfo* board = position.board;
    if (side == White) {
        if (row_of(ep) != 2) return false;
        const SquareInfo& behind = board[ep + 16];
        return board[ep].type == Empty && behind.type == Pawn && behind.colour == Black;
    }
    if (row_of(ep) != 5) return false;
    const SquareInfo& behind = board[ep - 16];
    return board[ep].type == Empty && behind.type == Pawn && behind.colour == White;
}

const PieceGenerator piece_generators[2][6] = {
    {one_piece<White, King>, one_piece<White, Queen>, one_piece<White, Rook>,
     one_piece<White, Bishop>, one_piece<White, Knight>, one_piece<White, Pawn>},
    {one_piece<Black, King>, one_piece<Black, Queen>, one_piece<Black, Rook>,
     one_piece<Black, Bishop>, one_piece<Black, Knight>, one_piece<Black, Pawn>},
};

void generate_piece_moves(Colour c, PieceType t, Square sq) {
    if (c < 0 || c > 1 || t < 0 || t > 5) return;
    piece_generators[c][t](sq);
}

void generate_moves() {
    if (position.side_to_move == White)
        generate_all<White>();
    else
        generate_all<Black>();
}

bool is_pseudo_legal(const Move& move) {
    const int from = move.from;
    if (!on_board(from)) return false;
    const SquareInfo& s = position.board[from];
    if (s.type == Empty || s.colour != position.side_to_move || s.type > Pawn) return false;
    start_list();
    generate_piece_moves(s.colour, s.type, from);
    for (const Move* m = list_begin(position.ply); m < list_end_of(position.ply); ++m)
        if (m->to == move.to && m->kind == move.kind) return true;
    return false;
}
