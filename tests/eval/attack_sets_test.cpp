// The evaluation's terms that read the squares each side attacks, against
// plain walks over the attack words of the position (which make_move keeps
// and the consistency check rebuilds), over positions reached by random
// legal moves: every piece type, promotions, castling and checks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/make_move.h"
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

void expect_terms_agree() {
    run_pawn_stage();
    evaluate_pieces(eval_work);
    Bitboard attacked[2];
    walked_attacked(position, attacked);
    EXPECT_EQ(eval_work.attacked[White], attacked[White]);
    EXPECT_EQ(eval_work.attacked[Black], attacked[Black]);
    for (Colour s : {White, Black})
        EXPECT_EQ(square_control(eval_work, s), walked_control(position, s));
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
