// A game long enough to fill the game record: more than 600 half-moves fed
// in force mode, knight manoeuvres broken by single pawn steps so that no
// draw rule ever holds (a pawn moves at least every 30 half-moves, no
// position stands more than twice). The engine must search correctly near
// the end of the record, take the last move that fits, start the record
// again at the last pawn move for the one after, and stay sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "board/types.h"
#include "tests/e2e/harness.h"
#include "tools/match/engine_process.h"
#include "tools/match/referee.h"

namespace {

#ifdef ZAR_BINARY

using match::Referee;
using Millis = std::chrono::milliseconds;

// 640 undo records including the sentinel: 639 moves fit.
constexpr int MovesThatFit = 639;
constexpr int PawnEvery = 30;

struct LongGame {
    std::vector<std::string> moves;
    std::vector<std::string> fens;  // fens[i]: the position after i moves
};

// Chooses each half-move by a fixed rule: a knight move to a position not yet
// seen (never a capture or a check), or a single pawn step when the
// half-move clock has reached PawnEvery or the knights have nothing new.
LongGame build_long_game(int plies) {
    LongGame game;
    Referee referee;
    game.fens.push_back(referee.fen());
    while (static_cast<int>(game.moves.size()) < plies) {
        const auto details = referee.legal_details();
        const Referee::MoveInfo* choice = nullptr;
        auto pick = [&](auto wanted) {
            for (const auto& m : details) {
                if (!choice && !m.gives_check && !is_capture_kind(m.kind) && wanted(m)) choice = &m;
            }
        };
        const bool pawn_due = referee.halfmove_clock() >= PawnEvery;
        auto new_knight = [&](const Referee::MoveInfo& m) {
            return m.piece == Knight && referee.times_seen(m.fen_after) == 0;
        };
        auto pawn_step = [&](const Referee::MoveInfo& m) { return m.kind == PawnPush; };
        auto second_visit = [&](const Referee::MoveInfo& m) {
            return m.kind != PawnPush && m.kind != PawnDoublePush &&
                   referee.times_seen(m.fen_after) < 2;
        };
        if (!pawn_due) pick(new_knight);
        pick(pawn_step);
        pick(new_knight);
        pick(second_visit);
        if (!choice) break;
        const std::string text = choice->text;
        EXPECT_TRUE(referee.play(text));
        game.moves.push_back(text);
        game.fens.push_back(referee.fen());
        EXPECT_EQ(referee.status(), Referee::Status::Ongoing)
            << "the long game hit a draw rule at " << text;
    }
    return game;
}

const std::regex fen_pattern(R"(^\S+ [wb] \S+ \S+$)");

class LongGameTest : public testing::Test {
   protected:
    // Sends the moves and checks the engine takes each without a word.
    void feed(const LongGame& game, int from, int to) {
        for (int i = from; i < to; ++i) engine->send(game.moves[i]);
        expect_fen(game.fens[to], "after feeding moves up to " + std::to_string(to));
    }

    // "fen" answers with the position; nothing else may come before it.
    void expect_fen(const std::string& fen, const std::string& when) {
        engine->send("fen");
        std::vector<std::string> seen;
        const auto line = engine->read_until(
            [](const std::string& l) { return std::regex_match(l, fen_pattern); }, Millis(30000),
            &seen);
        ASSERT_TRUE(line.has_value()) << "no fen answer " << when << "; " << engine->error_text();
        EXPECT_EQ(*line, fen) << when;
        seen.pop_back();
        for (const std::string& l : seen) ADD_FAILURE() << "unexpected line " << when << ": " << l;
    }

    // "go" in the position after `moves` moves: the engine's move must be
    // legal there; it is then taken back so the game goes on as built.
    void engine_moves_and_takes_back(const LongGame& game, int moves) {
        engine->send("go");
        std::vector<std::string> seen;
        const auto line = engine->read_until(
            [](const std::string& l) { return l.rfind("move ", 0) == 0; }, Millis(60000), &seen);
        ASSERT_TRUE(line.has_value())
            << "no move after " << moves << " half-moves; " << engine->error_text();
        Referee referee(game.fens[0]);
        for (int i = 0; i < moves; ++i) ASSERT_TRUE(referee.play(game.moves[i]));
        EXPECT_TRUE(referee.play(line->substr(5)))
            << *line << " is illegal in " << game.fens[moves];
        for (const std::string& l : seen)
            EXPECT_EQ(l.find("game record full"), std::string::npos) << l;
        engine->send("force");
        engine->send("undo");
        expect_fen(game.fens[moves],
                   "after taking back the engine's move at " + std::to_string(moves));
    }

    std::unique_ptr<e2e::TempDir> dir;
    std::unique_ptr<match::EngineProcess> engine;
};

TEST_F(LongGameTest, RecordFillsToItsLimitAndStartsAgainAtTheLastPawnMove) {
    const LongGame game = build_long_game(MovesThatFit + 1);
    ASSERT_EQ(static_cast<int>(game.moves.size()), MovesThatFit + 1)
        << "the move rule ran out of moves";
    std::printf("[ long game ] %zu half-moves, last position %s\n", game.moves.size(),
                game.fens.back().c_str());

    dir = std::make_unique<e2e::TempDir>();
    dir->write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    engine = std::make_unique<match::EngineProcess>(ZAR_BINARY, dir->path(),
                                                    std::vector<std::string>{"xboard"});
    engine->send("xboard");
    engine->send("protover 2");
    ASSERT_TRUE(engine->read_until([](const std::string& l) { return l == "feature done=1"; },
                                   Millis(10000)));
    engine->send("force");
    engine->send("sd 3");

    feed(game, 0, 600);
    engine_moves_and_takes_back(game, 600);
    feed(game, 600, MovesThatFit - 1);
    // The engine's own move is the last that fits.
    engine_moves_and_takes_back(game, MovesThatFit - 1);
    feed(game, MovesThatFit - 1, MovesThatFit);
    if (HasFatalFailure()) return;

    // A typed move beyond the record is played: the record starts again at
    // the last pawn move, and the engine answers with a move of its own.
    feed(game, MovesThatFit, MovesThatFit + 1);
    engine_moves_and_takes_back(game, MovesThatFit + 1);
    if (HasFatalFailure()) return;

    // The history holds the moves since the last pawn move, which is all
    // that repetitions and the fifty-move rule need.
    engine->send("phist");
    engine->send("fen");
    std::vector<std::string> history;
    ASSERT_TRUE(
        engine->read_until([](const std::string& l) { return std::regex_match(l, fen_pattern); },
                           Millis(30000), &history));
    EXPECT_EQ(history.back(), game.fens[MovesThatFit + 1]);
    history.pop_back();
    ASSERT_GE(history.size(), 1u);
    ASSERT_LE(history.size(), static_cast<size_t>(PawnEvery + 1));
    for (size_t i = 0; i < history.size(); ++i)
        EXPECT_EQ(history[i].substr(0, history[i].find('\t')), std::to_string(i + 1)) << history[i];

    engine->send("quit");
    const auto code = engine->wait_exit(Millis(10000));
    ASSERT_TRUE(code.has_value()) << "no exit after quit";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(engine->error_text().find("Sanitizer"), std::string::npos) << engine->error_text();
    EXPECT_EQ(engine->error_text().find("runtime error"), std::string::npos)
        << engine->error_text();
}

#else

TEST(LongGameTest, RecordFillsToItsLimitAndStartsAgainAtTheLastPawnMove) {
    GTEST_SKIP() << "the zar program is not built";
}

#endif

}  // namespace
