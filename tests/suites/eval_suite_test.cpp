#include "suites/eval_suite.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/harness.h"
#include "tests/eval/eval_test_support.h"

namespace {

// Runs the suite with a fresh directory as the working directory, so the
// tests/ paths land there.
class EvalSuite : public ::testing::Test {
   protected:
    void SetUp() override {
        ensure_tables();
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        saved_dir_ = buffer;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(saved_dir_.c_str()), 0); }

    // Runs the suite; returns its result and keeps what it printed in out_.
    int run(const char* name) {
        testing::internal::CaptureStdout();
        const int result = run_eval_suite(test_engine(), name);
        out_ = testing::internal::GetCapturedStdout();
        return result;
    }
    std::string results() const { return dir_.read("tests/evals.epd"); }

    e2e::TempDir dir_;
    std::string saved_dir_;
    std::string out_;
};

TEST_F(EvalSuite, OneValuePerPositionFromWhitesSide) {
    dir_.write("tests/fixture.epd",
               "# a comment line\n"
               "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;\n"
               "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -\n"
               "k7/8/4P3/8/8/8/8/K7 b - -\n"
               "4k3/8/8/8/8/8/8/3QK3 w - -");  // no line end: not evaluated
    EXPECT_EQ(run("fixture"), 1);
    // The KPK position is -498 for Black to move: 498 for White.
    EXPECT_EQ(results(), "0\n0\n498\n");
    EXPECT_NE(out_.find("k7/8/4P3/8/8/8/8/K7 b - -\n"), std::string::npos);
    EXPECT_EQ(out_.find("a comment line"), std::string::npos);
    EXPECT_EQ(out_.find("3QK3"), std::string::npos);
}

TEST_F(EvalSuite, MissingFileLeavesTheResultsAlone) {
    dir_.write("tests/evals.epd", "17\n");
    EXPECT_EQ(run("nothere"), 0);
    EXPECT_EQ(out_, "couldnt open file!");
    EXPECT_EQ(results(), "17\n");
}

TEST_F(EvalSuite, RefusesToReadItsOwnOutput) {
    dir_.write("tests/evals.epd", "4k3/8/8/8/8/8/8/3QK3 w - -\n");
    for (const char* name : {"evals", "evals.epd", "tests/evals.epd"}) {
        EXPECT_EQ(run(name), 0) << name;
        EXPECT_FALSE(out_.empty());
    }
    EXPECT_EQ(results(), "4k3/8/8/8/8/8/8/3QK3 w - -\n");
}

TEST_F(EvalSuite, OverlongLineIsSkippedWhole) {
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    // 4095 characters fit; 4096 do not.
    const std::string longest = start + std::string(4095 - start.size(), ' ');
    const std::string too_long = std::string(4096, 'x');
    dir_.write("tests/long.epd", too_long + "\n" + longest + "\n" + too_long + "\n" + start + "\n");
    EXPECT_EQ(run("long"), 1);
    EXPECT_EQ(results(), "0\n0\n");
    EXPECT_NE(out_.find("skipped"), std::string::npos);
}

TEST_F(EvalSuite, PathRules) {
    const std::string one = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n";
    // An extension in any of the three spellings is kept as it is.
    dir_.write("tests/wac.EPD", one);
    EXPECT_EQ(run("wac.EPD"), 1);
    // A name with a folder in it is the whole path; .epd is still added.
    dir_.write("suites/mine.epd", one + one);
    EXPECT_EQ(run("suites/mine"), 1);
    EXPECT_EQ(results(), "0\n0\n");
}

TEST_F(EvalSuite, MakesTheTestsFolderForItsOutput) {
    dir_.write("suites/mine.epd", "k7/8/4P3/8/8/8/8/K7 w - -\n");
    ASSERT_FALSE(dir_.exists("tests"));
    EXPECT_EQ(run("suites/mine"), 1);
    EXPECT_EQ(results(), "498\n");
}

TEST_F(EvalSuite, ConsoleCommandTakesTheFirstWord) {
    dir_.write("tests/fixture.epd", "k7/8/4P3/8/8/8/8/K7 w - -\n");
    testing::internal::CaptureStdout();
    command_evalsuite(test_engine(), " fixture  extra words");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(results(), "498\n");
}

TEST(EvalCommand, PrintsTheValueForTheSideToMove) {
    ensure_tables();
    start_position(game.position, game.worker, "k7/8/4P3/8/8/8/8/K7 b - -");
    testing::internal::CaptureStdout();
    command_eval(test_engine());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-498\n");
}

}  // namespace
