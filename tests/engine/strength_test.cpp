// Playing levels: the choice among lines, a low level's play against a full
// search's, and the commands that set levels and lines in XBoard and at the
// console.
#include "engine/strength.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "board/make_move.h"
#include "board/ply_limits.h"
#include "engine/search_runner.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/multi_pv.h"
#include "tests/test_support.h"
#include "xboard/level_commands.h"

namespace {

constexpr int64_t NoTimeLimit = int64_t{1} << 50;

RootLine line(int score, uint8_t to) {
    RootLine l;
    l.move.from = 0x64;
    l.move.to = to;
    l.score = score;
    return l;
}

TEST(PickLine, ChoosesOnlyLinesWithinTheMarginAndNeverMisjudgesAMate) {
    const std::vector<RootLine> lines = {line(50, 0x54), line(20, 0x44), line(-300, 0x34)};
    std::map<int, int> chosen;
    uint64_t seed = 1;
    LevelPlan plan;
    plan.margin = 100;
    for (int i = 0; i < 400; ++i) ++chosen[pick_line(lines, plan, seed).to];
    EXPECT_EQ(chosen[0x34], 0) << "a line 350 below the best is outside a margin of 100";
    EXPECT_GT(chosen[0x44], 0) << "a line 30 below the best is a fair choice";
    EXPECT_GT(chosen[0x54], chosen[0x44]) << "the best line is chosen most often";

    seed = 1;
    plan.judgement = 0;  // the weakest judgement still keeps to the margin
    for (int i = 0; i < 400; ++i) EXPECT_NE(pick_line(lines, plan, seed).to, 0x34);
    plan.margin = 0;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(pick_line(lines, plan, seed).to, 0x54) << "no margin";
    const std::vector<RootLine> mate = {line(MateScore - 2, 0x54), line(MateScore - 6, 0x44)};
    plan.margin = 350;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(pick_line(mate, plan, seed).to, 0x54);
}

TEST(Levels, TheScaleRunsFromTheLowestLevelToTheFullEngine) {
    EXPECT_EQ(skill_elo(0), LowestElo);
    EXPECT_EQ(skill_elo(TopSkill), FullElo);
    Strength s;
    EXPECT_FALSE(is_weakened(s));
    s.skill = 10;
    EXPECT_EQ(playing_elo(s), skill_elo(10));
    s.limit = true;  // the limited strength rules over the skill level
    s.elo = 1500;
    EXPECT_EQ(playing_elo(s), 1500);
    EXPECT_EQ(level_plan(FullElo).nodes, 0) << "the top level searches as the full engine";
    EXPECT_LT(level_plan(1000).nodes, level_plan(1800).nodes);
    EXPECT_GT(level_plan(1000).margin, level_plan(1800).margin);
}

// Each test plays on an engine of its own, which reads no input.
class LevelPlay : public testing::Test {
   protected:
    void SetUp() override {
        ensure_tables();
        engine.set_watch_input(false);
        game.report->quiet = true;
        game.report->say = false;
    }
    void TearDown() override { game.report->quiet = false; }
    // The game's move from fen at the level in force, searched to depth.
    Move play(const char* fen, int depth) {
        engine.set_position(fen);
        return engine.go(nullptr, NoTimeLimit, 0, depth);
    }
    // Every legal move's score by a full search of each.
    std::map<uint32_t, int> full_scores(const char* fen) {
        start_position(game.position, game.worker, fen);
        std::map<uint32_t, int> scores;
        for (const RootLine& l : think_lines_heard(game.worker, game.position, NoTimeLimit, 4,
                                                   MaxMultiPv, false, nullptr))
            scores[move_code(l.move)] = l.score;
        return scores;
    }

    const std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
    Engine& engine = *engine_;
    Game& game = engine.game_to_search();
};

// Openings in which a piece stands unguarded: the full engine takes it.
const char* const material_positions[] = {
    "r1bqkbnr/pppppppp/8/4n3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3",
    "rn1qkbnr/ppp1pppp/3p4/6b1/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3",
    "rnbqkbnr/ppp2ppp/4p3/3p4/3PN3/8/PPP1PPPP/R1BQKBNR b KQkq - 0 3",
};

TEST_F(LevelPlay, TheLowestLevelLosesMaterialAFullSearchKeeps) {
    int worst_loss = 0;
    for (const char* fen : material_positions) {
        const std::map<uint32_t, int> scores = full_scores(fen);
        int best = -Infinity;
        for (const auto& [code, score] : scores) best = std::max(best, score);

        game.strength = Strength{};
        const Move full = play(fen, 4);
        ASSERT_TRUE(scores.count(move_code(full))) << fen;
        EXPECT_GE(scores.at(move_code(full)), best - 50) << fen;

        game.strength.limit = true;
        game.strength.elo = LowestElo;
        game.strength.seed = 7;
        const Move weak = play(fen, MaxDepthLimit);
        ASSERT_TRUE(scores.count(move_code(weak))) << "not a legal move in " << fen;
        worst_loss = std::max(worst_loss, best - scores.at(move_code(weak)));
    }
    EXPECT_GE(worst_loss, 80) << "the lowest level played as well as the full engine";
}

// A lost position is given up at once: no deeper iteration helps.
TEST_F(LevelPlay, AWeakenedSearchEndsOnceItIsProvedMated) {
    start_position(game.position, game.worker, "7k/8/8/8/8/8/r7/1r5K w - - 0 1");
    int deepest = 0;
    think_lines_heard(game.worker, game.position, NoTimeLimit, 20, 4, true,
                      [&](const LinesReport& r) { deepest = r.depth; });
    EXPECT_LE(deepest, 2);
}

// XBoard's options and the console's commands: values in range are taken,
// others refused with a message and nothing changed.
struct CommandCase {
    const char* line;
    bool refused;
    int multipv, elo, skill;
    bool limit;
};

const CommandCase command_cases[] = {
    {"option MultiPV=4", false, 4, FullElo, TopSkill, false},
    {"option MultiPV=0", true, 1, FullElo, TopSkill, false},
    {"option MultiPV=257", true, 1, FullElo, TopSkill, false},
    {"option MultiPV=x", true, 1, FullElo, TopSkill, false},
    {"option UCI_LimitStrength=1", false, 1, FullElo, TopSkill, true},
    {"option UCI_LimitStrength=2", true, 1, FullElo, TopSkill, false},
    {"option UCI_Elo=1500", false, 1, 1500, TopSkill, false},
    {"option UCI_Elo=799", true, 1, FullElo, TopSkill, false},
    {"option UCI_Elo=2001", true, 1, FullElo, TopSkill, false},
    {"option Skill Level=5", false, 1, FullElo, 5, false},
    {"option Skill Level=21", true, 1, FullElo, TopSkill, false},
    {"multipv 3", false, 3, FullElo, TopSkill, false},
    {"multipv 300", true, 1, FullElo, TopSkill, false},
    {"multipv", true, 1, FullElo, TopSkill, false},
    {"strength 1200", false, 1, 1200, TopSkill, true},
    {"strength 100", true, 1, FullElo, TopSkill, false},
    {"strength full", false, 1, FullElo, TopSkill, false},
};

TEST(LevelCommands, TakeValuesInRangeAndRefuseTheRest) {
    for (const CommandCase& c : command_cases) {
        game.multipv = 1;
        game.strength = Strength{};
        testing::internal::CaptureStdout();
        const std::string line = c.line;
        if (line.rfind("option", 0) == 0)
            EXPECT_TRUE(command_level_option(test_engine(), c.line)) << c.line;
        else if (line.rfind("multipv", 0) == 0)
            command_multipv(test_engine(), c.line);
        else
            command_strength(test_engine(), c.line);
        const std::string out = testing::internal::GetCapturedStdout();
        // A refused option in the one form every XBoard option is refused in.
        const bool refused =
            out.rfind("telluser option ", 0) == 0 || out.find(" takes ") != std::string::npos;
        EXPECT_EQ(out.find("Error"), std::string::npos) << c.line << ": " << out;
        EXPECT_EQ(refused, c.refused) << c.line << ": " << out;
        EXPECT_EQ(game.multipv, c.multipv) << c.line;
        EXPECT_EQ(game.strength.elo, c.elo) << c.line;
        EXPECT_EQ(game.strength.skill, c.skill) << c.line;
        EXPECT_EQ(game.strength.limit, c.limit) << c.line;
    }
    game.multipv = 1;
    game.strength = Strength{};
    testing::internal::CaptureStdout();
    command_level_option(test_engine(), "option UCI_Elo=100\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "telluser option UCI_Elo: value '100' refused\n");
    EXPECT_FALSE(command_level_option(test_engine(), "option Hash=64"))
        << "not one of these options";
}

// The classic search turns the lazy stand-pat and the selective steps off
// together, from XBoard's option and from the console, and back on.
TEST(LevelCommands, ClassicSearchSwitchesEveryStepTogether) {
    struct Case {
        const char* line;
        bool classic;
    } const cases[] = {
        {"option Classic Search=1", true},
        {"option Classic Search=0", false},
        {"classic on", true},
        {"classic sideways", true},
        {"classic off", false},
        {"option Classic Search=2", false},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        if (std::string(c.line).rfind("option", 0) == 0)
            EXPECT_TRUE(command_level_option(test_engine(), c.line));
        else
            command_classic(test_engine(), c.line);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(game.search.classic, c.classic) << c.line;
        EXPECT_EQ(game.search.selective, !c.classic) << c.line;
        EXPECT_EQ(game.search.lazy_stand_pat, !c.classic) << c.line;
    }
}

}  // namespace
