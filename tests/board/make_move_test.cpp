#include "board/make_move.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/fen.h"
#include "board/queries.h"
#include "board/tables.h"
#include "movegen/generate.h"
#include "tests/movegen/move_test_support.h"

namespace {

using move_test::differences;
using move_test::find_move;
using move_test::play;
using move_test::setup;
using move_test::Snapshot;
using move_test::sq;

// After the capture list the full list of the same position, filtered to
// the kinds quiescence wants, in the same order.
void expect_captures_match_full_list() {
    generate_captures(position, move_stack, worker.history);
    const std::vector<Move> captures = move_test::current_list();
    generate_moves(position, move_stack, worker.history);
    std::vector<Move> wanted;
    for (const Move& m : move_test::current_list())
        if (m.kind <= CastleQueenSide) wanted.push_back(m);
    EXPECT_EQ(move_test::texts(captures), move_test::texts(wanted));
}

// Random games from several positions. For every generated move of every
// position reached: a made move leaves a consistent position (key, attacks,
// material, phase, piece list) with the mover's king safe, and unmake_move
// restores everything bit for bit; a refused move changes nothing at all.
TEST(MakeMove, RandomWalkKeepsEverythingConsistent) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        "4k3/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQ d6",
    };
    std::mt19937 random(20240611);
    std::set<int> kinds_made, kinds_refused;
    for (int game = 0; game < 24; ++game) {
        setup(starts[game % 6]);
        for (int turn = 0; turn < 80; ++turn) {
            ASSERT_TRUE(position_is_consistent(position));
            expect_captures_match_full_list();
            const Snapshot before;
            const std::vector<Move> list = move_test::current_list();
            std::vector<Move> legal;
            for (const Move& m : list) {
                ASSERT_TRUE(is_pseudo_legal(position, move_stack, worker.history, m))
                    << move_test::text_of(m);
                // is_pseudo_legal rebuilt ply 1's list; make the move from the copy.
                const UndoRecord next_record = position.undo[position.undo_count];
                const bool made = make_move(position, m);
                if (!made) {
                    kinds_refused.insert(m.kind);
                    ASSERT_EQ(differences(before, position.undo_count), "")
                        << "refused " << move_test::text_of(m);
                    ASSERT_TRUE(
                        move_test::same_record(next_record, position.undo[position.undo_count]));
                    continue;
                }
                kinds_made.insert(m.kind);
                legal.push_back(m);
                ASSERT_TRUE(position_is_consistent(position)) << move_test::text_of(m);
                ASSERT_EQ(position.undo_count, before.pos->undo_count + 1);
                const Square mover_king = position.square_of[position.other_side][0];
                ASSERT_EQ(position.attacks[mover_king] & EnemyBits[position.other_side], 0u);
                unmake_move(position);
                ASSERT_EQ(differences(before, position.undo_count), "") << move_test::text_of(m);
            }
            position.ply = 1;
            if (legal.empty() || position.undo_count >= 200) break;
            ASSERT_TRUE(make_move(position, legal[random() % legal.size()]));
            position.ply = 1;
            generate_moves(position, move_stack, worker.history);
        }
    }
    // Every kind a generator produces was made, and refusals were seen.
    for (int kind = Capture; kind <= PromoteKnight; ++kind)
        EXPECT_TRUE(kinds_made.count(kind)) << kind;
    EXPECT_FALSE(kinds_refused.empty());
}

TEST(MakeMove, KingCannotStepAlongTheCheckingRay) {
    // The rook's ray stops at the king, so f1 looks safe until the king leaves e1.
    setup("7k/8/8/8/8/8/8/r3K3 w - -");
    const Move m = find_move("e1f1");
    ASSERT_EQ(m.kind, Quiet);
    const Snapshot before;
    EXPECT_FALSE(make_move(position, m));
    EXPECT_EQ(differences(before), "");
}

TEST(MakeMove, PinnedPieceMayNotLeaveThePin) {
    setup("4k3/4r3/8/8/8/8/4N3/4K3 w - -");
    const Snapshot before;
    EXPECT_FALSE(make_move(position, find_move("e2c3")));
    EXPECT_EQ(differences(before), "");
    // An en-passant capture that would bare the king along the rank.
    setup("8/8/8/K2pP2r/8/8/8/7k w - d6");
    const Move ep = find_move("e5d6");
    ASSERT_EQ(ep.kind, EnPassant);
    const Snapshot before_ep;
    EXPECT_FALSE(make_move(position, ep));
    EXPECT_EQ(differences(before_ep), "");
}

TEST(MakeMove, EnPassantSquareOnlyWhenAPawnCanTake) {
    struct Case {
        const char* fen;
        int ep;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", 0},
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", 0x54},
        {"4k3/8/8/8/5p2/8/4P3/4K3 w - -", 0x54},
        {"4k3/8/8/8/3P4/8/4P3/4K3 w - -", 0},  // own pawn beside
        {"4k3/8/8/8/7p/8/P7/4K3 w - -", 0},    // a-file: h4 is not beside a4
    };
    for (const Case& c : cases) {
        setup(c.fen);
        const Move m = find_move(position.board[sq("e2")].type == Pawn ? "e2e4" : "a2a4");
        ASSERT_EQ(m.kind, PawnDoublePush) << c.fen;
        ASSERT_TRUE(make_move(position, m));
        EXPECT_EQ(position.ep_square, c.ep) << c.fen;
        EXPECT_EQ(position.hash_key, compute_hash_key(position)) << c.fen;
    }
}

TEST(MakeMove, CastlingWordAndClock) {
    // Capturing the h8 rook ends black's king-side right.
    setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    play("h1h8");
    EXPECT_EQ(position.castling, 0x2 | 0x8);  // white's h1 right left with the rook
    // Castling king-side: rights gone, has-castled bit set, rook on f1 with its id.
    setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    const PieceId rook_id = position.board[sq("h1")].id;
    position.halfmove_clock = 7;
    play("e1g1");
    EXPECT_EQ(position.castling, 0x4 | 0x8 | 0x10);
    EXPECT_EQ(position.board[sq("f1")].type, Rook);
    EXPECT_EQ(position.board[sq("f1")].id, rook_id);
    EXPECT_EQ(position.square_of[White][rook_id], sq("f1"));
    EXPECT_EQ(position.halfmove_clock, 0);
    // A king move ends both rights but keeps a has-castled bit.
    setup("4k3/8/8/8/8/8/8/R3K2R w KQ -");
    position.castling |= 0x20;
    position.hash_key = compute_hash_key(position);
    play("e1e2");
    EXPECT_EQ(position.castling, 0x20);
    // Black queen-side castling.
    setup("r3k3/8/8/8/8/8/8/4K3 b q -");
    play("e8c8");
    EXPECT_EQ(position.castling, 0x80);
    EXPECT_EQ(position.board[sq("d8")].type, Rook);
    unmake_move(position);
    EXPECT_EQ(position.castling, 0x8);
    EXPECT_EQ(position.board[sq("a8")].type, Rook);
    EXPECT_EQ(position.board[sq("e8")].type, King);
}

TEST(MakeMove, CapturePromotionCountsMaterialAndPhase) {
    setup("r3k3/1P6/8/8/8/8/8/4K3 w q -");
    const int white = position.material[White], black = position.material[Black];
    const int white_phase = position.phase[White], black_phase = position.phase[Black];
    const PieceId pawn_id = position.board[sq("b7")].id;
    play("b7a8q");
    EXPECT_EQ(position.material[White], white + 875);
    EXPECT_EQ(position.material[Black], black - 500);
    EXPECT_EQ(position.phase[White], white_phase + 12);
    EXPECT_EQ(position.phase[Black], black_phase - 5);
    EXPECT_EQ(position.castling & 0x8, 0);
    EXPECT_EQ(position.board[sq("a8")].id, pawn_id);
    EXPECT_EQ(position.square_of[Black][position.undo[1].captured.id], OffBoard);
    unmake_move(position);
    EXPECT_EQ(position.board[sq("b7")].type, Pawn);
    EXPECT_EQ(position.board[sq("b7")].id, pawn_id);
    EXPECT_EQ(position.board[sq("a8")].type, Rook);
}

TEST(MakeMove, UnmakeEnPassantPutsThePawnBehind) {
    setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    play("e5d6");
    EXPECT_EQ(position.board[sq("d5")].type, Empty);
    EXPECT_EQ(position.material[Black], 0);
    unmake_move(position);
    EXPECT_EQ(position.board[sq("d5")].type, Pawn);
    EXPECT_EQ(position.board[sq("d5")].colour, Black);
    EXPECT_EQ(position.board[sq("d6")].type, Empty);
    EXPECT_EQ(position.material[Black], 100);
}

TEST(MakeMove, NullMoveOnlyPassesTheTurn) {
    setup("r3k2r/8/8/8/4Pp2/8/8/R3K2R b KQkq e3");
    const Snapshot before;
    ASSERT_TRUE(make_move(position, Move{}));
    EXPECT_EQ(position.side_to_move, White);
    EXPECT_EQ(position.other_side, Black);
    EXPECT_EQ(position.ply, before.pos->ply + 1);
    EXPECT_EQ(position.hash_key, ~before.pos->hash_key);
    EXPECT_EQ(position.ep_square, before.pos->ep_square);
    EXPECT_EQ(position.castling, before.pos->castling);
    ASSERT_TRUE(make_move(position, Move{}));
    EXPECT_EQ(position.hash_key, before.pos->hash_key);
    position.ply = before.pos->ply;
    EXPECT_EQ(differences(before), "");
}

// The search's null move: the key is that of the same position with the
// other side to move and no en-passant square, the fifty-move limit is
// raised while it stands, and its undo restores everything.
TEST(MakeMove, SearchNullMovePassesAndUndoes) {
    setup("r3k2r/8/8/8/4Pp2/8/8/R3K2R b KQkq e3");
    const Snapshot before;
    make_null_move(position);
    MoveRecord record;
    Position passed(record);
    read_fen(passed, "r3k2r/8/8/8/4Pp2/8/8/R3K2R w KQkq -");
    EXPECT_EQ(position.hash_key, passed.hash_key);
    EXPECT_EQ(position.side_to_move, White);
    EXPECT_EQ(position.ep_square, 0);
    EXPECT_EQ(position.ply, before.pos->ply + 1);
    EXPECT_EQ(position.halfmove_clock, before.pos->halfmove_clock + 1);
    EXPECT_EQ(position.fifty_limit, FiftyMoveLimit + NullFiftyRaise);
    unmake_null_move(position);
    EXPECT_EQ(differences(before, position.undo_count), "");
}

}  // namespace
