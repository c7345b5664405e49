// The evaluation's terms that read the squares each side attacks (square
// control, the king-attack lines, the threatened pieces), against
// plain walks over the attack words of the position (which make_move keeps
// and the consistency check rebuilds), over positions reached by random
// legal moves: every piece type, promotions, castling and checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "board/make_move.h"
#include "board/tables.h"
#include "eval/king_attack.h"
#include "eval/pieces.h"
#include "eval/square_control.h"
#include "movegen/generate.h"
#include "tests/eval/eval_test_support.h"

namespace {

// By colour, the squares whose attack word holds a piece of that colour.
void walked_attacked(const Position& p, Bitboard out[2]) {
    out[White] = out[Black] = 0;
    for (int i = 0; i < 64; ++i) {
        const AttackSet a = p.attacks[bb_square(i)];
        if (a & 0xFFFF) out[White] |= Bitboard{1} << i;
        if (a >> 16) out[Black] |= Bitboard{1} << i;
    }
}

// Square control square by square: each side's attacker types (the king's
// slot left out), and the first type in the order pawn, knight, bishop,
// rook, queen that one side has and the other lacks decides.
int walked_control(const Position& p, Colour s) {
    constexpr int Order[7] = {-1, 4, 3, 2, 1, 0, -1};
    int sum = 0;
    for (int i = 0; i < 64; ++i) {
        int types[2] = {0, 0};
        for (AttackSet a = p.attacks[bb_square(i)]; a; a &= a - 1) {
            const int bit = bit_index(a);
            if ((bit & 15) == 0) continue;
            const PieceType t = p.board[p.square_of_bit(bit)].type;
            if (Order[t] >= 0) types[bit >> 4] |= 1 << Order[t];
        }
        const int differ = types[White] ^ types[Black];
        if (differ) sum += (types[White] & differ & -differ) ? 1 : -1;
    }
    return s == White ? sum : -sum;
}

constexpr int sign(int v) { return (v > 0) - (v < 0); }

// The king-attack lines square by square. The step heads for the enemy king:
// the queen's with each component of the unit direction rounded half away
// from zero, the rook's along the longer component, the bishop's on the
// diagonal the signs pick (Black's on the mirrored board). An own pawn
// that cannot leave the line stops it, one that can halves it; the queen is
// stopped by a defended enemy rook or minor or pawn, the rook quartered by
// a defended enemy minor or pawn; the bishop is stopped by an enemy pawn
// its own pawns defend and halved by every other pawn.
enum class Line { Queen, Rook, Bishop };

int walked_line(const Position& p, Line kind, Colour x, Square sq) {
    const Colour y = x ^ 1;
    const Square king = p.square_of[y][0];
    const int dr = row_of(king) - row_of(sq), df = file_of(king) - file_of(sq);
    const int dist = std::max(std::abs(dr), std::abs(df));
    int step;
    if (kind == Line::Bishop) {
        const int r = x == White ? dr : -dr;
        const int row = r * df <= 0 ? (df > 0 ? -1 : 1) : (df > 0 ? 1 : -1);
        step = 16 * (x == White ? row : -row) + (df > 0 ? 1 : -1);
    } else {
        if (dist == 0) return 0;
        if (kind == Line::Queen)
            step = 16 * ((5 * sign(dr) + (10 * dr) / dist) / 10) +
                   (5 * sign(df) + (10 * df) / dist) / 10;
        else
            step = std::abs(dr) > std::abs(df) ? 16 * sign(dr) : sign(df);
    }
    const int forward = x == White ? -16 : 16;
    const AttackSet guards = EnemyBits[x] & ~piece_bit(y, 0);
    int weight = kind == Line::Bishop ? 2 : 4;
    for (Square t = sq + step;; t += step) {
        if (!on_board(t)) return 0;
        if (distance_between(king, t) < 3) return weight;
        const SquareInfo& q = p.board[t];
        if (q.type == Empty) continue;
        const bool pawn_stuck = on_board(t + forward) && p.board[t + forward].colour == y;
        if (kind == Line::Bishop) {
            if (q.type != Pawn) continue;
            if (q.colour == x ? pawn_stuck : (p.attacks[t] & EnemyBits[x] & p.type_set[Pawn]) != 0)
                return 0;
            weight /= 2;
        } else if (q.colour == x) {
            if (q.type != Pawn) continue;
            if (step == forward || pawn_stuck) return 0;
            weight /= 2;
        } else if (q.type == King || q.type == Queen || (kind == Line::Rook && q.type == Rook)) {
            continue;
        } else if (p.attacks[t] & guards) {
            if (kind == Line::Queen) return 0;
            weight /= 4;
        }
        if (weight == 0) return 0;
    }
}

// The side to move's threatened pieces square by square from the attack
// words: every piece it has, by its type, attacked and undefended or
// attacked by a cheaper enemy type; the highest value and the second.
struct WalkedThreats {
    int top = 0;
    int second = 0;
};

WalkedThreats walked_threats(const Position& p) {
    const Colour x = p.side_to_move, y = x ^ 1;
    const AttackSet own_bits = EnemyBits[y], their_bits = EnemyBits[x];
    // y's pieces of each type but the one on its king's slot, as attackers.
    AttackSet by[6] = {};
    for (int id = 1; id < 16; ++id) {
        const Square sq = p.square_of[y][id];
        if (on_board(sq)) by[p.board[sq].type] |= piece_bit(y, id);
    }
    WalkedThreats t;
    for (int i = 0; i < 64; ++i) {
        const Square sq = bb_square(i);
        if (p.board[sq].colour != x) continue;
        const AttackSet a = p.attacks[sq];
        if (!(a & their_bits)) continue;
        const bool defended = a & own_bits;
        int value = 0;
        switch (p.board[sq].type) {
            case King:
                value = 10;
                break;
            case Queen:
                value = !defended                       ? 9
                        : a & by[Pawn]                  ? 8
                        : a & (by[Bishop] | by[Knight]) ? 6
                        : a & by[Rook]                  ? 4
                                                        : 0;
                break;
            case Rook:
                value = !defended ? 5 : a & by[Pawn] ? 4 : a & (by[Bishop] | by[Knight]) ? 2 : 0;
                break;
            case Bishop:
            case Knight:
                value = !defended ? 3 : a & by[Pawn] ? 2 : 0;
                break;
            default:
                value = !defended ? 1 : 0;
                break;
        }
        if (value > t.top) {
            t.second = t.top;
            t.top = value;
        } else if (value > t.second) {
            t.second = value;
        }
    }
    return t;
}

// The rook and minor terms piece by piece. A file holds a pawn for the
// rooks when a White pawn stands off the eighth rank or a Black one off the
// first; a rook or queen is defended by an own rook off the king's slot.
struct WalkedCounts {
    int open[2] = {}, half_open[2] = {}, seventh[2] = {}, defended[2] = {}, undeveloped[2] = {};
};

WalkedCounts walked_counts(const Position& p) {
    bool pawn_on_file[2][8] = {};
    for (int i = 0; i < 64; ++i) {
        const SquareInfo& q = p.board[bb_square(i)];
        if (q.type == Pawn && (q.colour == White ? i >= 8 : i < 56))
            pawn_on_file[q.colour][i & 7] = true;
    }
    WalkedCounts n;
    for (int i = 0; i < 64; ++i) {
        const Square sq = bb_square(i);
        const SquareInfo& q = p.board[sq];
        if (q.colour == NoColour) continue;
        const Colour x = q.colour;
        const int row = row_of(sq);
        if ((q.type == Bishop || q.type == Knight) && row == (x == White ? 7 : 0))
            ++n.undeveloped[x];
        if (q.type != Rook && q.type != Queen) continue;
        AttackSet own_rooks = 0;
        for (int id = 1; id < 16; ++id)
            if (on_board(p.square_of[x][id]) && p.board[p.square_of[x][id]].type == Rook)
                own_rooks |= piece_bit(x, id);
        if (p.attacks[sq] & own_rooks) ++n.defended[x];
        if (q.type != Rook) continue;
        if (x == White ? row < 2 : row > 5) ++n.seventh[x];
        if (!pawn_on_file[x][file_of(sq)])
            ++(pawn_on_file[x ^ 1][file_of(sq)] ? n.half_open : n.open)[x];
    }
    return n;
}

// What the piece walk adds to colour c's bonus and penalty with the weight
// at its value, less with it at zero, against the walked count.
void expect_counted(PersonalityField field, int (WalkedCounts::*count)[2], bool to_bonus, int sign,
                    bool on_opponent) {
    const WalkedCounts n = walked_counts(position);
    const PieceTerms with = piece_terms_here();
    const int value = personality.*field;
    ZeroedWeights zero({field});
    const PieceTerms without = piece_terms_here();
    for (Colour c : {White, Black}) {
        const Colour paid = on_opponent ? c ^ 1 : c;
        const int share = to_bonus ? with.bonus[paid] - without.bonus[paid]
                                   : with.penalty[paid] - without.penalty[paid];
        EXPECT_EQ(share, sign * value * (n.*count)[c]) << (n.*count)[c] << " for colour " << c;
    }
}

void expect_counts_agree() {
    expect_counted(&Personality::rook_open_file, &WalkedCounts::open, false, -1, false);
    expect_counted(&Personality::rook_half_open_file, &WalkedCounts::half_open, false, -1, false);
    expect_counted(&Personality::rook_seventh, &WalkedCounts::seventh, false, 1, true);
    expect_counted(&Personality::rook_defends, &WalkedCounts::defended, true, 1, false);
    expect_counted(&Personality::undeveloped_minor, &WalkedCounts::undeveloped, false, 1, false);
}

void expect_lines_agree() {
    for (Colour x : {White, Black})
        for (int i = 0; i < 64; ++i) {
            const Square sq = bb_square(i);
            ASSERT_EQ(queen_line(eval_work, x, sq), walked_line(position, Line::Queen, x, sq));
            ASSERT_EQ(rook_line(eval_work, x, sq), walked_line(position, Line::Rook, x, sq));
            ASSERT_EQ(bishop_line(eval_work, x, sq), walked_line(position, Line::Bishop, x, sq));
        }
}

void expect_terms_agree() {
    run_pawn_stage();
    evaluate_pieces(eval_work);
    Bitboard attacked[2];
    walked_attacked(position, attacked);
    EXPECT_EQ(eval_work.attacked[White], attacked[White]);
    EXPECT_EQ(eval_work.attacked[Black], attacked[Black]);
    for (Colour s : {White, Black})
        EXPECT_EQ(square_control(eval_work, s), walked_control(position, s));
    const WalkedThreats threats = walked_threats(position);
    EXPECT_EQ(eval_work.threat_top[position.side_to_move], threats.top);
    EXPECT_EQ(eval_work.threat_second[position.side_to_move], threats.second);
    expect_lines_agree();
    expect_counts_agree();
}

TEST(AttackSets, TermsAgreeWithTheAttackWordsOverRandomGames) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "4k3/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQ d6",
        "2r3k1/5ppp/8/8/8/8/1q3PPP/2R1Q1K1 b - -",
    };
    std::mt19937 random(20261225);
    int positions = 0;
    for (int game = 0; game < 36; ++game) {
        set_up(starts[game % 6]);
        for (int turn = 0; turn < 90; ++turn) {
            ASSERT_TRUE(position_is_consistent(position));
            expect_terms_agree();
            ++positions;
            if (HasFailure()) return;
            position.ply = 1;
            generate_moves(position, move_stack, worker.history);
            std::vector<Move> legal;
            for (const Move* m = move_stack.list_begin(1); m != move_stack.list_end_of(1); ++m) {
                if (!make_move(position, *m)) continue;
                legal.push_back(*m);
                unmake_move(position);
            }
            if (legal.empty() || position.undo_count >= 200) break;
            ASSERT_TRUE(make_move(position, legal[random() % legal.size()]));
            position.ply = 1;
        }
    }
    EXPECT_GT(positions, 2000);
}

}  // namespace
