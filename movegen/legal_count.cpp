#include "movegen/legal_count.h"

#include "board/bitboard.h"
#include "movegen/castling.h"

namespace {

constexpr Bitboard FileA = 0x0101010101010101ull;
constexpr Bitboard FileH = FileA << 7;
constexpr Bitboard Row0 = 0xFFull;  // the eighth rank
constexpr Bitboard Row7 = Row0 << 56;

// Promotions count four moves, one per piece.
inline int64_t with_promotions(Bitboard to, Bitboard promotion_row) {
    return bb_count(to & ~promotion_row) + 4 * bb_count(to & promotion_row);
}

// The pieces of one side in the line of an enemy slider beyond them, and the
// squares each may still move to: those between its king and the pinner and
// the pinner's own.
struct Pins {
    Bitboard pinned = 0;
    int index[8];  // the pinned piece's bit index
    Bitboard line[8];
    int count = 0;

    void find(int king, Bitboard own, Bitboard occupied, Bitboard sliders, bool diagonal) {
        const Bitboard seen =
            diagonal ? bishop_attacks(king, occupied & ~own) : rook_attacks(king, occupied & ~own);
        for (Bitboard set = seen & sliders; set; set &= set - 1) {
            const int pinner = bb_first(set);
            const Bitboard between = diagonal ? bishop_attacks(king, Bitboard{1} << pinner) &
                                                    bishop_attacks(pinner, Bitboard{1} << king)
                                              : rook_attacks(king, Bitboard{1} << pinner) &
                                                    rook_attacks(pinner, Bitboard{1} << king);
            const Bitboard blockers = between & occupied;
            // seen stops at the first enemy piece, so any blocker is own.
            if (blockers == 0 || (blockers & (blockers - 1))) continue;
            pinned |= blockers;
            index[count] = bb_first(blockers);
            line[count] = between | (Bitboard{1} << pinner);
            ++count;
        }
    }
};

// Inlined into each body of count_legal_moves, so that each is built for its processor.
template <int Side>
[[gnu::always_inline]] inline int64_t count_side(const Position& p) {
    constexpr Colour them = Side ^ 1;
    const Bitboard* const mine = p.piece_bb[Side];
    const Bitboard* const theirs = p.piece_bb[them];
    const Square king_square = p.square_of[Side][0];
    if (!on_board(king_square) || mine[King] != square_bb(king_square)) return -1;
    const int king = bb_index(king_square);
    const Bitboard own = p.colour_bb(Side);
    const Bitboard enemy = p.colour_bb(them);
    const Bitboard occupied = own | enemy;
    // The enemy king is never captured: moves onto it are not generated.
    const Bitboard targets = ~own & ~theirs[King];

    Pins pins;
    pins.find(king, own, occupied, theirs[Rook] | theirs[Queen], false);
    pins.find(king, own, occupied, theirs[Bishop] | theirs[Queen], true);
    const Bitboard free = ~pins.pinned;

    int64_t total = 0;
    for (Bitboard set = mine[Knight] & free; set; set &= set - 1)
        total += bb_count(LeaperTable.knight[bb_first(set)] & targets);
    for (Bitboard set = (mine[Bishop] | mine[Queen]) & free; set; set &= set - 1)
        total += bb_count(bishop_attacks(bb_first(set), occupied) & targets);
    for (Bitboard set = (mine[Rook] | mine[Queen]) & free; set; set &= set - 1)
        total += bb_count(rook_attacks(bb_first(set), occupied) & targets);

    // Pawns towards row 0 for White, row 7 for Black.
    const Bitboard empty = ~occupied;
    const Bitboard victims = enemy & ~theirs[King];
    constexpr Bitboard promotion_row = Side == White ? Row0 : Row7;
    constexpr Bitboard double_row = Side == White ? Row0 << 40 : Row0 << 16;
    auto forward = [](Bitboard b) { return Side == White ? b >> 8 : b << 8; };
    auto pawn_moves = [&](Bitboard pawns, Bitboard allowed) {
        const Bitboard one = forward(pawns) & empty;
        const Bitboard two = forward(one & double_row) & empty;
        const Bitboard west = Side == White ? (pawns & ~FileA) >> 9 : (pawns & ~FileA) << 7;
        const Bitboard east = Side == White ? (pawns & ~FileH) >> 7 : (pawns & ~FileH) << 9;
        return with_promotions(one & allowed, promotion_row) + bb_count(two & allowed) +
               with_promotions(west & victims & allowed, promotion_row) +
               with_promotions(east & victims & allowed, promotion_row);
    };
    total += pawn_moves(mine[Pawn] & free, ~Bitboard{0});

    for (int n = 0; n < pins.count; ++n) {
        const int from = pins.index[n];
        const Bitboard line = pins.line[n];
        const Bitboard at = Bitboard{1} << from;
        if (mine[Pawn] & at) {
            total += pawn_moves(at, line);
        } else if (mine[Bishop] & at) {
            total += bb_count(bishop_attacks(from, occupied) & targets & line);
        } else if (mine[Rook] & at) {
            total += bb_count(rook_attacks(from, occupied) & targets & line);
        } else if (mine[Queen] & at) {
            total += bb_count(queen_attacks(from, occupied) & targets & line);
        }
        // A pinned knight has no move.
    }

    // The king steps onto unattacked squares only; not in check, nothing
    // stands behind it on an enemy line.
    for (Bitboard set = LeaperTable.king[king] & targets; set; set &= set - 1)
        total += (p.attacks[bb_square(bb_first(set))] & EnemyBits[Side]) == 0;
    castling_moves<Side>(p, king_square, [&total](int, int, int) { ++total; });
    return total;
}

}  // namespace

ZAR_COUNTING_CLONES int64_t count_legal_moves(const Position& p) {
    if (p.ep_square != 0) return -1;
    return p.side_to_move == White ? count_side<White>(p) : count_side<Black>(p);
}
