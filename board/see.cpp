#include "board/see.h"

#include <algorithm>

#include "board/move_rays.h"

namespace {
// A king "captured" in the exchange ends it, so its value only has to
// exceed anything the other side could still win.
constexpr int KingValue = 20000;

int piece_value(PieceType t) { return t == King ? KingValue : MaterialValue[t]; }

// The attacker bits of one colour.
AttackSet bits_of(Colour c) { return EnemyBits[c ^ 1]; }

// The slider a piece leaving `gone` uncovers towards target, if any: the
// first piece beyond it on the line from target, when it moves along that
// line. Pieces already spent in the exchange are looked through.
AttackSet uncovered(const Position& p, Square target, Square gone, AttackSet spent) {
    const int step = move_rays::ray_step[gone - target + 119];
    if (step == 0) return 0;
    const bool diagonal = step == 15 || step == -15 || step == 17 || step == -17;
    for (Square s = gone + step; on_board(s); s += step) {
        const SquareInfo& piece = p.board[s];
        if (piece.type == Empty) continue;
        const AttackSet bit = AttackSet{1} << (16 * piece.colour + piece.id);
        if (spent & bit) continue;
        const bool moves_so = piece.type == Queen || piece.type == (diagonal ? Bishop : Rook);
        return moves_so ? bit : 0;
    }
    return 0;
}
}  // namespace

int see(const Position& p, const Move& m) {
    const Square target = m.to;
    const SquareInfo& mover = p.board[m.from];
    const PieceType taken = m.kind == EnPassant ? Pawn : p.board[target].type;
    const PieceType promoted = promotion_piece(m.kind);

    // gain[d]: what the side making the d-th capture has won if the
    // exchange stopped right after it.
    int gain[34];
    gain[0] = taken == Empty ? 0 : MaterialValue[taken];
    int on_target = piece_value(mover.type);
    if (promoted != Empty) {
        gain[0] += MaterialValue[promoted] - MaterialValue[Pawn];
        on_target = MaterialValue[promoted];
    }

    AttackSet spent = AttackSet{1} << (16 * mover.colour + mover.id);
    AttackSet attackers = (p.attacks[target] & ~spent) | uncovered(p, target, m.from, spent);
    Colour side = mover.colour ^ 1;
    int d = 0;
    while (d < 33) {
        const AttackSet mine = attackers & bits_of(side);
        if (mine == 0) break;
        PieceType t = Pawn;
        AttackSet of_type = 0;
        for (const PieceType candidate : {Pawn, Knight, Bishop, Rook, Queen, King}) {
            of_type = mine & p.type_set[candidate];
            if (of_type != 0) {
                t = candidate;
                break;
            }
        }
        if (of_type == 0) break;
        // A king takes only where nothing of the other side is left to take back.
        if (t == King && (attackers & bits_of(side ^ 1) & ~spent) != 0) break;
        const AttackSet bit = of_type & (~of_type + 1);
        ++d;
        gain[d] = on_target - gain[d - 1];
        on_target = piece_value(t);
        spent |= bit;
        attackers &= ~bit;
        attackers |= uncovered(p, target, p.square_of_bit(bit_index(bit)), spent);
        side ^= 1;
    }
    while (d > 0) {
        gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
        --d;
    }
    return gain[0];
}
