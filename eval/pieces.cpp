#include "eval/pieces.h"

#include <array>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/tables.h"
#include "core/personality.h"
#include "eval/eval_work.h"
#include "eval/king_attack.h"
#include "eval/square_control.h"
#include "eval/weight.h"

namespace {

constexpr int QueenTrapped = 60;

// Threat values by piece and how it is attacked.
constexpr int ThreatKing = 10;
constexpr int ThreatQueenUndefended = 9;
constexpr int ThreatQueenByPawn = 8;
constexpr int ThreatQueenByMinor = 6;
constexpr int ThreatQueenByRook = 4;
constexpr int ThreatRookUndefended = 5;
constexpr int ThreatRookByPawn = 4;
constexpr int ThreatRookByMinor = 2;
constexpr int ThreatMinorUndefended = 3;
constexpr int ThreatMinorByPawn = 2;
constexpr int ThreatPawnUndefended = 1;

// A knight counts towards king_attack within this king-step distance of the
// enemy king, a pawn within PawnAttackRadius.
constexpr int KnightAttackRadius = 4;
constexpr int KnightAttackWeight = 2;
constexpr int PawnAttackRadius = 3;

using SquareTable = std::array<int, 128>;

// White's outpost credit for bishops and knights; Black reads it mirrored.
constexpr SquareTable make_outpost_value() {
    SquareTable t{};
    constexpr int rows[4][4] = {{6, 12, 12, 6}, {12, 18, 18, 12}, {12, 15, 15, 12}, {0, 6, 6, 0}};
    for (int r = 0; r < 4; ++r)
        for (int f = 0; f < 4; ++f) t[make_square(r + 1, f + 2)] = rows[r][f];
    return t;
}
constexpr SquareTable OutpostValue = make_outpost_value();

// Square of the enemy pawn that shuts a bishop into its corner pocket, by the
// bishop's colour and square; 0 where there is no such pocket.
constexpr std::array<SquareTable, 2> make_bishop_trap() {
    std::array<SquareTable, 2> t{};
    t[White][0x01] = t[White][0x10] = 0x21;  // b8, a7: b6
    t[White][0x06] = t[White][0x17] = 0x26;  // g8, h7: g6
    t[Black][0x71] = t[Black][0x60] = 0x51;  // b1, a2: b3
    t[Black][0x76] = t[Black][0x67] = 0x56;  // g1, h2: g3
    return t;
}
constexpr std::array<SquareTable, 2> bishop_trap = make_bishop_trap();

// Corner regions: a rook's bit shifted right by one must meet its own king's
// bits for the king to shut the rook in.
constexpr SquareTable make_rook_region() {
    struct Entry {
        Square sq;
        int bits;
    };
    // a8 b8 c8 f8 g8 h8, a7 h7, a2 h2, a1 b1 c1 f1 g1 h1.
    constexpr Entry entries[] = {
        {0x00, 0x40}, {0x01, 0xC0}, {0x02, 0x80}, {0x05, 0x08}, {0x06, 0x0C}, {0x07, 0x04},
        {0x10, 0x40}, {0x17, 0x04}, {0x60, 0x10}, {0x67, 0x01}, {0x70, 0x10}, {0x71, 0x30},
        {0x72, 0x20}, {0x75, 0x02}, {0x76, 0x03}, {0x77, 0x01},
    };
    SquareTable t{};
    for (const Entry& e : entries) t[e.sq] = e.bits;
    return t;
}
constexpr SquareTable RookRegion = make_rook_region();

// The table is drawn for White; Black reads it on the mirrored squares, so
// that each colour's rook is shut in exactly where the other's would be.

// Central pawns hamper bishops of their square colour.
constexpr SquareTable make_centre_weight() {
    SquareTable t{};
    for (int r = 2; r <= 5; ++r)
        for (int f = 2; f <= 5; ++f) t[make_square(r, f)] = 3;
    for (int r = 3; r <= 4; ++r)
        for (int f = 3; f <= 4; ++f) t[make_square(r, f)] = 5;
    return t;
}
constexpr SquareTable CentreWeight = make_centre_weight();

constexpr int square_colour(Square sq) { return ((file_of(sq) + 1) ^ row_of(sq)) & 1; }

// The pawn terms that depend on the pawns and the kings alone are read
// from the colour's pawn rows (bit 8 * file + row): the centre weights of a
// file's pawns by the byte of the file (packed, square colour 0 in the low
// half), and the pawns near a king through a mask of its zone.
// Only the files c to f hold centre squares.
constexpr int FirstCentreFile = 2;
constexpr int CentreFiles = 4;
struct PawnRowTables {
    uint32_t centre[CentreFiles][256]{};
    uint64_t near_king[128]{};
};
constexpr PawnRowTables make_pawn_row_tables() {
    PawnRowTables t;
    for (int n = 0; n < CentreFiles; ++n)
        for (int v = 0; v < 256; ++v)
            for (int r = 0; r < 8; ++r)
                if (v & (1 << r)) {
                    const Square sq = make_square(r, FirstCentreFile + n);
                    t.centre[n][v] += static_cast<uint32_t>(CentreWeight[sq])
                                      << (16 * square_colour(sq));
                }
    for (Square k = 0; k < 128; ++k) {
        if (!on_board(k)) continue;
        for (Square sq = 0; sq < 128; ++sq) {
            if (!on_board(sq)) continue;
            const int dr = row_of(sq) > row_of(k) ? row_of(sq) - row_of(k) : row_of(k) - row_of(sq);
            const int df =
                file_of(sq) > file_of(k) ? file_of(sq) - file_of(k) : file_of(k) - file_of(sq);
            if ((dr > df ? dr : df) < PawnAttackRadius) t.near_king[k] |= pawn_row_bit(sq);
        }
    }
    return t;
}
constexpr PawnRowTables PawnRowTable = make_pawn_row_tables();

constexpr bool is_corner(Square sq) { return sq == 0x00 || sq == 0x07 || sq == 0x70 || sq == 0x77; }

// By 0x88 square, its neighbours where a rook or a bishop finds room: the
// orthogonal ones, and the diagonal ones but the corners.
struct NeighbourTables {
    Bitboard rook[128]{};
    Bitboard bishop[128]{};
};
constexpr NeighbourTables make_neighbour_tables() {
    NeighbourTables t;
    for (Square sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        for (int n = 0; n < 8; ++n) {
            const Square to = sq + Directions[n];
            if (!on_board(to)) continue;
            if (n >= 4)
                t.rook[sq] |= square_bb(to);
            else if (!is_corner(to))
                t.bishop[sq] |= square_bb(to);
        }
    }
    return t;
}
constexpr NeighbourTables Neighbours = make_neighbour_tables();

// TropismValue by (square - king) + 119: one load for the king-step
// distance and the weight together.
constexpr std::array<int8_t, 240> make_tropism_by_offset() {
    std::array<int8_t, 240> t{};
    for (int dr = -7; dr <= 7; ++dr)
        for (int df = -7; df <= 7; ++df) {
            const int r = dr < 0 ? -dr : dr, f = df < 0 ? -df : df;
            t[16 * dr + df + 119] = static_cast<int8_t>(TropismValue[r > f ? r : f]);
        }
    return t;
}
constexpr std::array<int8_t, 240> TropismByOffset = make_tropism_by_offset();
inline int tropism_of(Square king, Square sq) { return TropismByOffset[sq - king + 119]; }

// The square sets of the terms counted over a whole piece type at once, by
// colour: the outpost squares, the rows a rook attacks from, the back row,
// and by the own king's 0x88 square the squares where a rook is shut in.
constexpr Bitboard RowBits = 0xFF;
constexpr Bitboard LastRows[2] = {0xFFFF, 0xFFFFull << 48};
constexpr Bitboard BackRow[2] = {RowBits << 56, RowBits};
struct PieceSetTables {
    Bitboard outposts[2]{};
    Bitboard light = 0;  // square colour 1
    Bitboard shut_in[2][128]{};
};
constexpr PieceSetTables make_piece_set_tables() {
    PieceSetTables t;
    for (Square sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        if (OutpostValue[sq]) t.outposts[White] |= square_bb(sq);
        if (OutpostValue[sq ^ 0x70]) t.outposts[Black] |= square_bb(sq);
        if (square_colour(sq)) t.light |= square_bb(sq);
        for (Square rook = 0; rook < 128; ++rook) {
            if (!on_board(rook)) continue;
            if (RookRegion[rook] & (RookRegion[sq] >> 1)) t.shut_in[White][sq] |= square_bb(rook);
            if (RookRegion[rook ^ 0x70] & (RookRegion[sq ^ 0x70] >> 1))
                t.shut_in[Black][sq] |= square_bb(rook);
        }
    }
    return t;
}
constexpr PieceSetTables PieceSets = make_piece_set_tables();

// Every square of the files that hold a square of the set.
constexpr Bitboard file_fill(Bitboard b) {
    b |= b >> 8;
    b |= b >> 16;
    b |= b >> 32;
    b |= b << 8;
    b |= b << 16;
    b |= b << 32;
    return b;
}

// Per-colour tallies that live for one call.
struct SideTally {
    bool queen_out = false;
    int bishops_on[2] = {0, 0};   // by square colour
    int pawn_weight[2] = {0, 0};  // CentreWeight of the pawns, by square colour
};

// Outpost of a bishop or knight: no enemy pawn on an adjacent file stands in
// front of the square, so none can ever drive the piece away.
[[gnu::always_inline]] inline void score_outpost(EvalWork& w, Colour x, Square sq) {
    const int value = OutpostValue[x == White ? sq : sq ^ 0x70];
    if (value == 0) return;
    const int r = row_of(sq);
    const int i = file_of(sq) + 1;
    const bool safe = x == White ? r <= w.pawn_rear[Black][i - 1] && r <= w.pawn_rear[Black][i + 1]
                                 : r >= w.pawn_rear[White][i - 1] && r >= w.pawn_rear[White][i + 1];
    if (!safe) return;
    int credit = value;
    if (w.position->attacks[sq] & w.piece_set[x][Pawn]) credit += value / 2;
    w.penalty[x ^ 1] += credit;
}

// What every piece of one side reads: the side, its bits, both kings.
struct SideView {
    Colour x;
    Colour y;
    Square own_king;
    Square enemy_king;
    Bitboard own;            // the squares of the side's pieces
    Bitboard occupied;       // both sides' pieces
    Bitboard pawns;          // both sides' pawns
    Bitboard their_attacks;  // the squares the opponent attacks
};

// True when no ray from the queen reaches a square the opponent does not
// attack: every square its lines reach holds an own piece or is attacked.
inline bool queen_is_trapped(const SideView& v, Square sq) {
    return (queen_attacks(bb_index(sq), v.occupied) & ~v.own & ~v.their_attacks) == 0;
}

template <PieceType T>
[[gnu::always_inline]] inline void score_piece(EvalWork& w, const SideView& v, Square sq,
                                               SideTally& tally) {
    const Position& p = *w.position;
    const Personality& pers = personality;
    const Colour x = v.x, y = v.y;
    const int r = row_of(sq);

    if constexpr (T == Queen) {
        w.bonus[x] += piece_square[Queen][x][sq];
        if (queen_is_trapped(v, sq)) w.penalty[x] += QueenTrapped;
        if (x == White ? r < 6 : r > 1) tally.queen_out = true;
        w.tropism[x] += 2 * tropism_of(v.enemy_king, sq);
        w.defence[x] += tropism_of(v.own_king, sq);
        w.king_attack[x] += queen_line(w, x, sq);
    } else if constexpr (T == Rook) {
        w.bonus[x] += piece_square[Rook][x][sq];
        w.tropism[x] += tropism_of(v.enemy_king, sq);
        w.defence[x] += tropism_of(v.own_king, sq) / 2;
        w.king_attack[x] += rook_line(w, x, sq);
        if ((Neighbours.rook[sq] & ~v.occupied) == 0) w.penalty[x] += weight(pers.rook_no_room);
    } else if constexpr (T == Bishop) {
        const Square trap = bishop_trap[x][sq];
        if (trap && p.board[trap].colour == y && p.board[trap].type == Pawn &&
            (p.attacks[trap] & EnemyBits[x]))
            w.penalty[x] += weight(pers.bishop_trapped);
        w.bonus[x] += piece_square[Bishop][x][sq];
        if ((Neighbours.bishop[sq] & ~v.pawns) == 0) w.penalty[x] += weight(pers.bishop_no_room);
        w.tropism[x] += tropism_of(v.enemy_king, sq);
        w.defence[x] += tropism_of(v.own_king, sq);
        w.king_attack[x] += bishop_line(w, x, sq);
    } else if constexpr (T == Knight) {
        const int to_enemy_king = distance_between(v.enemy_king, sq);
        w.bonus[x] += piece_square[Knight][x][sq];
        w.tropism[x] += TropismValue[to_enemy_king];
        w.defence[x] += tropism_of(v.own_king, sq);
        if (to_enemy_king < KnightAttackRadius) w.king_attack[x] += KnightAttackWeight;
    } else if constexpr (T == Pawn) {
        tally.pawn_weight[square_colour(sq)] += CentreWeight[sq];
        if (distance_between(v.enemy_king, sq) < PawnAttackRadius) ++w.king_attack[x];
    }
}

// Every piece of one type: the slots the work area counted for it.
template <PieceType T>
[[gnu::always_inline]] inline void score_pieces(EvalWork& w, const SideView& v, SideTally& tally) {
    const int32_t* squares = w.position->square_of[v.x];
    const int shift = 16 * v.x;
    for (AttackSet set = w.piece_set[v.x][T] >> shift; set; set &= set - 1)
        score_piece<T>(w, v, squares[bit_index(set)], tally);
}

// The side's pawns: the centre weights and the pawns near the enemy king
// from the pawn rows. The same sums as score_piece<Pawn> for every pawn the
// work area counts, which are the pawns of the rows.
[[gnu::always_inline]] inline void score_pawns(EvalWork& w, const SideView& v, SideTally& tally) {
    const Position& p = *w.position;
    const uint64_t rows = p.pawn_rows[v.x];
    uint32_t centre = 0;
    for (int n = 0; n < CentreFiles; ++n)
        centre += PawnRowTable.centre[n][(rows >> (8 * (FirstCentreFile + n))) & 255];
    tally.pawn_weight[0] += static_cast<int>(centre & 0xFFFF);
    tally.pawn_weight[1] += static_cast<int>(centre >> 16);
    w.king_attack[v.x] += bb_count(rows & PawnRowTable.near_king[v.enemy_king]);
}

// The terms of one side's pieces. Every term is a sum, so the pieces may be
// visited type by type: the king's slot first, whatever stands there, then
// the other slots through the work area's piece sets (which hold exactly the
// slots 1..15 with a queen, rook, bishop, knight or pawn).
//
// The terms that depend on a piece's square alone are counted over each
// type's square set, every piece of the type (the one on the king's slot
// too). pawn_files holds by colour the files where its pawns count for the
// rooks: a White pawn off the eighth rank, a Black one off the first.
[[gnu::always_inline]] inline void score_sets(EvalWork& w, Colour x, SideTally& tally,
                                              const Bitboard pawn_files[2]) {
    const Position& p = *w.position;
    const Personality& pers = personality;
    const Colour y = x ^ 1;
    const Bitboard* const own = p.piece_bb[x];
    const Bitboard rooks = own[Rook];
    const Bitboard minors = own[Bishop] | own[Knight];

    w.bonus[x] +=
        weight(pers.rook_defends) * bb_count((rooks | own[Queen]) & w.attacks_by[x][Rook]);
    w.penalty[y] += weight(pers.rook_seventh) * bb_count(rooks & LastRows[x]);
    const Bitboard no_own_pawn = rooks & ~pawn_files[x];
    w.penalty[x] -= weight(pers.rook_half_open_file) * bb_count(no_own_pawn & pawn_files[y]) +
                    weight(pers.rook_open_file) * bb_count(no_own_pawn & ~pawn_files[y]);
    w.penalty[x] +=
        weight(pers.rook_shut_in) *
        bb_count(rooks & pawn_files[x] & PieceSets.shut_in[x][p.square_of[x][0] & 0x7F]);

    w.development[x] += bb_count(minors & BackRow[x]);
    const int light_bishops = bb_count(own[Bishop] & PieceSets.light);
    tally.bishops_on[1] += light_bishops;
    tally.bishops_on[0] += bb_count(own[Bishop]) - light_bishops;
    for (Bitboard set = minors & PieceSets.outposts[x]; set; set &= set - 1)
        score_outpost(w, x, bb_square(bb_first(set)));
}

ZAR_COUNTING_CLONES void evaluate_side(EvalWork& w, Colour x, SideTally& tally,
                                       const Bitboard pawn_files[2]) {
    const Position& p = *w.position;
    const Personality& pers = personality;
    const Colour y = x ^ 1;
    const Bitboard own = p.colour_bb(x);
    const Square own_king = p.square_of[x][0];
    const SideView v{x,
                     y,
                     own_king,
                     p.square_of[y][0],
                     own,
                     own | p.colour_bb(y),
                     p.piece_bb[White][Pawn] | p.piece_bb[Black][Pawn],
                     w.attacked[y]};

    tally.queen_out = false;
    const Square king_slot = own_king;
    if (king_slot != OffBoard) {
        switch (p.board[king_slot].type) {
            case Queen:
                score_piece<Queen>(w, v, king_slot, tally);
                break;
            case Rook:
                score_piece<Rook>(w, v, king_slot, tally);
                break;
            case Bishop:
                score_piece<Bishop>(w, v, king_slot, tally);
                break;
            case Knight:
                score_piece<Knight>(w, v, king_slot, tally);
                break;
            case Pawn:
                score_piece<Pawn>(w, v, king_slot, tally);
                break;
            default:
                break;
        }
    }
    score_pieces<Queen>(w, v, tally);
    score_pieces<Rook>(w, v, tally);
    score_pieces<Bishop>(w, v, tally);
    score_pieces<Knight>(w, v, tally);
    score_pawns(w, v, tally);
    score_sets(w, x, tally, pawn_files);

    const int per_minor =
        weight(pers.undeveloped_minor) + (tally.queen_out ? weight(pers.queen_out_development) : 0);
    w.penalty[x] += per_minor * w.development[x];
}

// The threatened pieces of x, by the value of each: attacked and not
// defended, or attacked by a cheaper type. Every piece counts by its type,
// the one on the king's slot too.
struct Threats {
    int count = 0;
    int top = 0;
    int second = 0;
};

ZAR_COUNTING_CLONES Threats find_threats(const EvalWork& w, Colour x) {
    const Position& p = *w.position;
    const Colour y = x ^ 1;
    const Bitboard* const own = p.piece_bb[x];
    const Bitboard attacked = w.attacked[y] & p.colour_bb(x);
    Threats t;
    if (attacked == 0) return t;
    const Bitboard undefended = attacked & ~w.attacked[x];
    const Bitboard defended = attacked & w.attacked[x];
    const Bitboard* const by = w.attacks_by[y];
    const Bitboard by_pawn = defended & by[Pawn];
    const Bitboard by_minor = defended & ~by[Pawn] & (by[Bishop] | by[Knight]);
    const Bitboard by_rook = defended & ~by[Pawn] & ~(by[Bishop] | by[Knight]) & by[Rook];
    const Bitboard minors = own[Bishop] | own[Knight];
    // By value 0..10, how many pieces are threatened that much.
    int count[11] = {};
    count[ThreatKing] += bb_count(own[King] & attacked);
    count[ThreatQueenUndefended] += bb_count(own[Queen] & undefended);
    count[ThreatQueenByPawn] += bb_count(own[Queen] & by_pawn);
    count[ThreatQueenByMinor] += bb_count(own[Queen] & by_minor);
    count[ThreatQueenByRook] += bb_count(own[Queen] & by_rook);
    count[ThreatRookUndefended] += bb_count(own[Rook] & undefended);
    count[ThreatRookByPawn] += bb_count(own[Rook] & by_pawn);
    count[ThreatRookByMinor] += bb_count(own[Rook] & by_minor);
    count[ThreatMinorUndefended] += bb_count(minors & undefended);
    count[ThreatMinorByPawn] += bb_count(minors & by_pawn);
    count[ThreatPawnUndefended] += bb_count(own[Pawn] & undefended);
    for (int value = 10; value >= 1; --value) {
        if (count[value] == 0) continue;
        t.count += count[value];
        if (t.top == 0) {
            t.top = value;
            if (count[value] >= 2) t.second = value;
        } else if (t.second == 0) {
            t.second = value;
        }
    }
    return t;
}

}  // namespace

void evaluate_pieces(EvalWork& w) {
    const Personality& pers = personality;
    const Colour s = w.position->side_to_move;
    SideTally tally[2];
    w.king_attack[White] = w.king_attack[Black] = 0;
    gather_attack_sets(w);
    gather_line_sets(w);

    const Bitboard pawn_files[2] = {file_fill(w.position->piece_bb[White][Pawn] & ~RowBits),
                                    file_fill(w.position->piece_bb[Black][Pawn] & ~BackRow[White])};
    // The side not to move first.
    evaluate_side(w, s ^ 1, tally[s ^ 1], pawn_files);
    evaluate_side(w, s, tally[s], pawn_files);

    // Bad bishops: own central pawns on the bishops' square colour.
    for (Colour x = White; x <= Black; ++x)
        w.penalty[x] += tally[x].bishops_on[0] * tally[x].pawn_weight[0] +
                        tally[x].bishops_on[1] * tally[x].pawn_weight[1];

    // Threats count for the side to move only: its move can save one attacked
    // piece, so with two it loses about the lesser of the top two.
    const Threats threats = find_threats(w, s);
    w.threat_top[s] = threats.top;
    w.threat_second[s] = threats.second;
    if (threats.count >= 2)
        w.penalty[s] += weight(pers.threat_multiple) * threats.second;
    else if (threats.count == 1)
        w.penalty[s] += weight(pers.threat_single) + threats.top;
}
