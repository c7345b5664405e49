#include "search/node.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "movegen/history.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/quiet_history.h"
#include "tests/search/search_fixture.h"

namespace search_test {
namespace {

class NodeTest : public SearchTest {
   protected:
    static std::optional<TransEntry> root_entry() { return tt_probe(game.table, position); }
};

TEST_F(NodeTest, PlyLimitReturnsBetaCountingOnlyTheNode) {
    set_up(start_fen);
    set_ply(62);
    EXPECT_EQ(search_node(worker, -5, 7, 3, NullOk), 7);
    EXPECT_EQ(worker.search_stats.nodes, 2);
    EXPECT_EQ(worker.search_stats.qnodes, 0);
}

TEST_F(NodeTest, MateDistanceFloorAtOrAboveBetaReturnsAtOnce) {
    set_up(start_fen);
    set_ply(5);
    EXPECT_EQ(search_node(worker, -10000, 5 - 10001, 3, NullOk), 5 - 10001);
    EXPECT_EQ(worker.search_stats.nodes, 2);
    EXPECT_FALSE(root_entry());
}

TEST_F(NodeTest, StalemateScoresZeroAndStoresAnExactEntry) {
    set_up("k7/2Q5/1K6/8/8/8/8/8 b - -");
    EXPECT_EQ(search_node(worker, -10000, 10000, 3, 0), 0);
    const auto e = root_entry();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->flags & 3, Exact);
    EXPECT_EQ(e->score, 0);
    EXPECT_EQ(e->depth, 3);
    EXPECT_EQ(e->move_to, OffBoard);
}

TEST_F(NodeTest, MatedNodeStoresTheMateAsAnExactEntry) {
    set_up("R5k1/5ppp/8/8/8/8/8/6K1 b - -");
    EXPECT_EQ(search_node(worker, -10000, 10000, 2, 0), 1 - 10001);
    const auto e = root_entry();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->flags & 3, Exact);
    EXPECT_EQ(e->score, -10001);
    EXPECT_EQ(e->depth, 65);
}

// White a rook up; the rook and the black king step out and back.
constexpr const char* rook_up = "4k3/8/8/8/8/8/8/R3K3 w - -";

TEST_F(NodeTest, RepetitionNearTheRootNeedsTwoEarlierOccurrences) {
    struct Case {
        int cycles;  // times the position was left and reached again before the search
        int at_ply;
        bool draw;
    };
    const Case cases[] = {
        {1, 3, false},  // once before the root is not enough at ply 3
        {1, 5, true},   // but is deeper than ply 4
        {2, 3, true},   // twice before the root is a draw at ply 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cycles << " cycles, ply " << c.at_ply);
        set_up(rook_up);
        for (int i = 0; i < c.cycles; ++i) play({"a1a2", "e8e7", "a2a1", "e7e8"});
        set_ply(c.at_ply);
        worker.search_stats = SearchStats{};
        const int value = search_node(worker, -10000, 10000, 1, 0);
        if (c.draw)
            EXPECT_EQ(value, 0);
        else
            EXPECT_GT(value, 200);
        position.ply = 1;
    }
}

TEST_F(NodeTest, FiftyMoveLimitDrawsAndIsRaisedDuringANullMove) {
    set_classic(game, true);  // the classic search tries the null move at every node
    set_up(rook_up);
    position.halfmove_clock = 100;
    EXPECT_EQ(search_node(worker, -10000, 10000, 1, 0), 0);
    position.fifty_limit = 200;  // as while a null move stands on the board
    EXPECT_GT(search_node(worker, -10000, 10000, 1, 0), 200);
    position.fifty_limit = 100;

    // One half-move short of the limit: every real move reaches it, so only
    // the null move (answered under the raised limit) can fail high.
    set_up("7k/8/8/8/8/8/8/R2K4 w - -");
    position.halfmove_clock = 99;
    worker.search_stats = SearchStats{};
    EXPECT_GE(search_node(worker, 49, 50, 4, NullOk), 50);
    EXPECT_EQ(worker.search_stats.red_null, 1);
    EXPECT_EQ(position.fifty_limit, 100);
    EXPECT_EQ(position.halfmove_clock, 99);
}

TEST_F(NodeTest, NullMoveNeedsMoreThanALoneMinorPiece) {
    set_classic(game, true);  // the classic search tries the null move at every node
    struct Case {
        const char* fen;
        bool null_cuts;
    };
    const Case cases[] = {
        {"4k3/pp6/8/8/8/8/PPPB4/4K3 w - -", false},  // phase 3
        {"4k3/pp6/8/8/8/8/PPPR4/4K3 w - -", true},   // phase 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        set_up(c.fen);
        worker.search_stats = SearchStats{};
        search_node(worker, -1, 0, 5, NullOk);
        EXPECT_EQ(worker.search_stats.red_null > 0, c.null_cuts);
    }
}

TEST_F(NodeTest, TableEntriesCutOffOnlyWhenDeepEnough) {
    set_up("4k3/pp6/8/8/8/8/PPPR4/4K3 w - -");
    tt_store(game.table, position, 5, 123, LowerBound, EmptyMove, 0);
    EXPECT_EQ(search_node(worker, -1, 0, 5, 0), 123);
    EXPECT_EQ(worker.search_stats.nodes, 2);

    // One ply short: no cut-off, the node is searched.
    set_up("4k3/pp6/8/8/8/8/PPPR4/4K3 w - -");
    tt_store(game.table, position, 4, -100, UpperBound, EmptyMove, 0);
    worker.search_stats = SearchStats{};
    EXPECT_NE(search_node(worker, -1, 0, 5, NullOk), -100);
    EXPECT_GT(worker.search_stats.nodes, 2);
}

TEST_F(NodeTest, NullMoveThatWouldBeMatedMarksAMateThreat) {
    set_classic(game, true);  // the classic search tries the null move at every node
    // White to move; if it passed, Rd1 would mate on the back rank.
    set_up("3r2k1/5ppp/8/R7/8/8/5PPP/6K1 w - -");
    // Only a mate lets the opponent's null-window search fail high.
    const int value = search_node(worker, -9001, -9000, 4, NullOk);
    EXPECT_GE(value, -9000);
    EXPECT_EQ(worker.search_stats.ext_mate, 1);
    const auto e = root_entry();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->flags & MateThreatFlag, MateThreatFlag);
    EXPECT_EQ(e->depth, 5);  // the node was extended by one ply
}

TEST_F(NodeTest, SingleReplyToCheckIsSearchedOnePlyDeeper) {
    set_up("8/8/8/8/8/1k6/r7/K7 w - -");  // Kb1 is the only reply
    search_node(worker, -10000, 10000, 1, 0);
    EXPECT_GE(worker.search_stats.ext_one_reply, 1);
    const auto e = root_entry();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->depth, 2);
}

TEST_F(NodeTest, RecaptureThatGivesCheckCountsOnceAsARecapture) {
    set_up("3k4/8/8/8/r2R4/8/8/3R3K b - -");
    play({"a4d4"});  // black takes a rook; Rxd4 takes back with check
    search_node(worker, -10000, 10000, 1, 0);
    EXPECT_EQ(worker.search_stats.ext_recapture, 1);
    EXPECT_EQ(worker.search_stats.ext_check, 0);
}

// White's only legal move is the quiet a4-a5.
constexpr const char* one_quiet_move = "6rk/8/8/8/P7/7p/7P/7K w - -";

TEST_F(NodeTest, QuietCutOffCreditsHistoryAndBecomesTheFirstKiller) {
    set_up(one_quiet_move);
    const Move push = find_move("a4a5");
    ASSERT_LT(push.score, 128);
    move_stack.killer1[1] = move_stack.killer2[1] = EmptyMove;
    search_node(worker, -10000, -5000, 4, 0);
    EXPECT_EQ(worker.history.table[White][push.from][push.to], 25u);
    EXPECT_TRUE(same_move(move_stack.killer1[1], push));
    EXPECT_EQ(move_stack.killer2[1].to, OffBoard);
}

TEST_F(NodeTest, CutOffByTheHashMoveOrAKillerCreditsNothing) {
    set_classic(game, true);  // the classic search credits only the other quiet moves
    // As a killer.
    set_up(one_quiet_move);
    const Move push = find_move("a4a5");
    move_stack.killer1[1] = push;
    move_stack.killer2[1] = EmptyMove;
    search_node(worker, -10000, -5000, 4, 0);
    EXPECT_EQ(worker.history.table[White][push.from][push.to], 0u);
    EXPECT_TRUE(same_move(move_stack.killer1[1], push));
    EXPECT_EQ(move_stack.killer2[1].to, OffBoard);

    // As the table's move (an entry too shallow to cut off).
    set_up(one_quiet_move);
    tt_store(game.table, position, 0, 0, UpperBound, push, 0);
    move_stack.killer1[1] = move_stack.killer2[1] = EmptyMove;
    search_node(worker, -10000, -5000, 4, 0);
    EXPECT_EQ(worker.history.table[White][push.from][push.to], 0u);
    EXPECT_EQ(move_stack.killer1[1].to, OffBoard);
}

TEST_F(NodeTest, StopFlagEndsTheSearchWithoutAStore) {
    set_classic(game, true);  // the classic tree is large enough to reach a clock test
    set_up(start_fen);
    game.search.time_limit = 0;  // already past: the first clock test stops the search
    EXPECT_EQ(search_node(worker, -10000, 10000, 6, 0), 0);
    EXPECT_EQ(game.search.stop_search, 1);
    EXPECT_FALSE(root_entry());
    EXPECT_EQ(position.ply, 1);
    EXPECT_TRUE(position_is_consistent(position));
}

// The moves of a PGN game's movetext, check marks removed: comments, move
// numbers and the result left out.
std::vector<std::string> pgn_moves(const std::string& path) {
    std::ifstream in(path);
    std::string movetext;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '[') movetext += line + ' ';
    std::string plain;
    int depth = 0;
    for (char c : movetext) {
        if (c == '{') ++depth;
        if (depth == 0) plain += c;
        if (c == '}') --depth;
    }
    std::vector<std::string> moves;
    std::istringstream words(plain);
    for (std::string w; words >> w;) {
        if (w.back() == '.' || w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*") continue;
        while (w.back() == '+' || w.back() == '#') w.pop_back();
        moves.push_back(w);
    }
    return moves;
}

// Plays a move given in algebraic text as a game move.
void play_algebraic(const std::string& text) {
    for (const Move* m = move_stack.list_begin(1); m < move_stack.list_end_of(1); ++m) {
        char t[MoveTextSize];
        if (move_to_text(position, move_stack, *m, t) && text == t) {
            const Move move = *m;
            ASSERT_TRUE(make_move(position, move)) << text;
            position.ply = 1;
            generate_moves(position, move_stack, worker.history);
            return;
        }
    }
    FAIL() << "no move " << text;
}

// How many times the current position has stood in the game, this time included.
int occurrences() {
    int count = 1;
    for (int i = position.undo_count - 2;
         i >= 1 && i >= position.undo_count - position.halfmove_clock; i -= 2)
        if (position.undo[i].key == position.hash_key) ++count;
    return count;
}

// Fairy-Max against ZAR (black), won for black, drawn by repetition: at +16
// ZAR played 42...Rag2+, after which 43.Kf1 stands for the third time. The
// position after Rag2+ had stood once before, after 40...Rcg2+, and its table
// entry from then (+16 for black, deep) let the search cut off there without
// seeing the repetition.
TEST_F(NodeTest, TableEntryOfAnEarlierOccurrenceDoesNotHideARepetition) {
    const std::vector<std::string> moves =
        pgn_moves(std::string(ZAR_SOURCE_DIR) + "/tests/fixtures/repetition_game.pgn");
    ASSERT_EQ(moves.size(), 85u);
    ASSERT_EQ(moves[83], "Rag2");
    set_up(start_fen);
    for (size_t i = 0; i < 83; ++i) play_algebraic(moves[i]);  // up to 42.Kg1
    ASSERT_EQ(position.side_to_move, Black);

    // What the search after 40...Rcg2+ left for the position: a deep +16
    // for black, white (to move there) answering Kf1.
    const Move check = find_move("a2g2");
    ASSERT_TRUE(make_move(position, check));
    generate_moves(position, move_stack, worker.history);
    ASSERT_EQ(occurrences(), 2);
    tt_store(game.table, position, 20, -1621, Exact, find_move("g1f1"), 0);
    unmake_move(position);
    ASSERT_EQ(position.ply, 1);

    game.report->quiet = true;
    const Move answer = think(game.search, worker, position, NoTimeLimit, 0, 5, nullptr);
    game.report->quiet = false;
    EXPECT_GT(answer.score, 300);
    const std::string text = text_of(answer);
    // No reply of white may stand a position for the third time.
    ASSERT_TRUE(make_move(position, answer));
    generate_moves(position, move_stack, worker.history);
    for (const Move* m = move_stack.list_begin(position.ply);
         m < move_stack.list_end_of(position.ply); ++m) {
        if (!make_move(position, *m)) continue;
        EXPECT_LT(occurrences(), 3) << text;
        unmake_move(position);
    }
}

// ---- The selective search ----------------------------------------------

TEST_F(NodeTest, FarAboveBetaOffThePrincipalVariationReturnsTheEvaluation) {
    // A rook up against a window near zero: reverse futility answers at once.
    const char* rook_and_pawns = "4k3/p7/8/8/8/8/P7/R3K3 w - -";
    set_up(rook_and_pawns);
    const int value = search_node(worker, -1, 0, 3, NullOk);
    EXPECT_GT(value, 300);
    EXPECT_EQ(worker.search_stats.nodes, 2);  // the node alone
    // On the principal variation it searches.
    set_up(rook_and_pawns);
    worker.search_stats = SearchStats{};
    search_node(worker, -1, 1, 3, NullOk);
    EXPECT_GT(worker.search_stats.nodes, 2);
}

TEST_F(NodeTest, SelectiveSearchCountsItsPruningAndReductions) {
    const char* middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -";
    set_up(middlegame);
    const int selective = search_node(worker, -10000, 10000, 7, NullOk);
    const SearchStats s = worker.search_stats;
    EXPECT_GT(s.red_futile, 0);
    EXPECT_GT(s.red_zg, 0);
    EXPECT_GT(s.ext_delay, 0);
    EXPECT_LE(s.ext_good, s.ext_delay);

    set_classic(game, true);
    set_up(middlegame);
    worker.search_stats = SearchStats{};
    const int classic = search_node(worker, -10000, 10000, 7, NullOk);
    EXPECT_EQ(worker.search_stats.red_futile + worker.search_stats.red_zg, 0);
    EXPECT_LT(s.nodes + s.qnodes, worker.search_stats.nodes + worker.search_stats.qnodes);
    // Both see a balanced position.
    EXPECT_LT(std::abs(selective - classic), 100);
}

TEST_F(NodeTest, SelectiveQuietCutOffRewardsItsHistoryAndCounter) {
    set_up("6k1/5ppp/8/8/8/8/5PPP/6K1 b - -");
    play({"g8h8"});  // white to move; the counter-move belongs to Kh8
    const Move push = find_move("h2h4");
    quiet_history_clear(*worker.quiet_history);
    // Every move fails high against this window, the first quiet one too.
    search_node(worker, -10000, -9000, 2, 0);
    const QuietHistory& h = *worker.quiet_history;
    const Move first = move_stack.killer1[1];
    ASSERT_NE(first.to, OffBoard);
    EXPECT_GT(h.butterfly[White][first.from][first.to], 0);
    const MoveContext c = move_context(position);
    ASSERT_GE(c.previous, 0);
    EXPECT_TRUE(same_move(h.counter_move[c.previous], first));
    EXPECT_GE(quiet_score(h, position, c, first), quiet_score(h, position, c, push));
}

}  // namespace
}  // namespace search_test
