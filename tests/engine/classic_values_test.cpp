// The values the engine was first given: classic.ini and classic.tables in
// the project hold them and the classic search plays with them, whatever the
// built-in values have become; default.ini holds the built-in ones.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/personality.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/options.h"
#include "eval/eval_values.h"
#include "eval/table_file.h"
#include "tests/eval/eval_test_support.h"

namespace {

const std::string source = ZAR_SOURCE_DIR;

const char* const positions[] = {
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 0 10",
    "rnbq1rk1/pp3ppp/4pn2/2pp4/1bPP4/2NBPN2/PP3PPP/R1BQK2R w KQ - 0 7",
    "8/5pk1/6p1/8/3P4/6P1/5PK1/8 w - - 0 40",
    "2r3k1/5pp1/4p2p/3pP3/1r1P4/5N2/5PPP/2R3K1 b - - 3 30",
};
// The first engine's evaluations of those positions.
const std::vector<int> first_scores = {3, -4, -16, 127, 178};

std::vector<int> scores() {
    std::vector<int> out;
    for (const char* fen : positions) {
        set_up(fen);
        out.push_back(evaluate(position, eval_work));
    }
    return out;
}

bool same(const Personality& a, const Personality& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string write(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

class ClassicValues : public ::testing::Test {
   protected:
    void SetUp() override {
        ensure_tables();
        saved_ = values_in_force();
        put_in_force(built_in_values());
    }
    void TearDown() override { put_in_force(saved_); }
    EvalValues saved_;
};

TEST_F(ClassicValues, TheProjectsClassicFileGivesTheFirstEvaluation) {
    ASSERT_EQ(load_personality((source + "/classic.ini").c_str(), personality),
              PersonalityFile::Read);
    EXPECT_TRUE(same(personality, ClassicPersonality));
    std::string error;
    ASSERT_TRUE(load_table_file((source + "/classic.tables").c_str(), error)) << error;
    EXPECT_EQ(scores(), first_scores);
    put_in_force(classic_values());
    EXPECT_EQ(scores(), first_scores);
}

// A user who runs zar in the project folder plays the built-in values.
TEST_F(ClassicValues, DefaultIniHoldsTheBuiltInValues) {
    Personality read;
    for (int i = 3; i <= PersonalityFieldCount; ++i) personality_field(read, i) = -1;
    ASSERT_EQ(load_personality((source + "/default.ini").c_str(), read), PersonalityFile::Read);
    EXPECT_TRUE(same(read, Personality{}));
}

// The switch puts the first values in force; a personality or table file
// read meanwhile is the user's, in force once the switch is off again.
TEST_F(ClassicValues, TheSwitchPlaysTheFirstValuesAndGivesTheUsersBack) {
    const auto engine = std::make_unique<Engine>();
    const Option* classic = engine->options().find("Classic Search");
    ASSERT_NE(classic, nullptr);
    personality.isolated_pawn = 77;

    classic->on_change(*engine, "true");
    EXPECT_TRUE(same(personality, ClassicPersonality));
    EXPECT_EQ(scores(), first_scores);

    Personality mine = Personality{};
    mine.isolated_pawn = 55;
    EXPECT_EQ(engine->read_personality(write("zar_mine.ini", personality_text(mine))),
              PersonalityFile::Read);
    const std::string pawn = "pawn " + std::to_string(piece_value[Pawn]);
    const int32_t pawn_value = piece_value[Pawn] + 10;
    std::string tables = table_file_text();
    tables.replace(tables.find(pawn), pawn.size(), "pawn " + std::to_string(pawn_value));
    std::string error;
    EXPECT_TRUE(engine->read_tables(write("zar_mine.tables", tables), error)) << error;
    EXPECT_TRUE(same(personality, ClassicPersonality));
    EXPECT_EQ(scores(), first_scores);

    classic->on_change(*engine, "false");
    EXPECT_TRUE(same(personality, mine));
    EXPECT_EQ(piece_value[Pawn], pawn_value);
}

}  // namespace
