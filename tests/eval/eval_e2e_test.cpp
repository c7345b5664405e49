// The console commands "eval" and "evalsuite" in the running program.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace {

TEST(EvalEndToEnd, EvalPrintsTheValueForTheSideToMove) {
    const e2e::RunResult r = e2e::run({}, "eval\nsetboard k7/8/4P3/8/8/8/8/K7 b - -\neval\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("\n0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n-498\n"), std::string::npos) << r.out;
}

TEST(EvalEndToEnd, EvalsuiteWritesOneValuePerPosition) {
    e2e::TempDir dir;
    dir.write("tests/fixture.epd",
              "# three positions follow\n"
              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"
              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -\n"
              "k7/8/4P3/8/8/8/8/K7 b - - bm Kb7;\n"
              "4k3/8/8/8/8/8/8/3QK3 w - -");
    const e2e::RunResult r = e2e::run_in(dir, {}, "evalsuite fixture\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(dir.read("tests/evals.epd"), "0\n0\n498\n");
    EXPECT_NE(dir.read("log.txt").find("locate\tshield\tadjust\tprox\tlats\tpawns\ts\ttotal\n"),
              std::string::npos);
}

TEST(EvalEndToEnd, EvalsuiteMissingFile) {
    e2e::TempDir dir;
    const e2e::RunResult r = e2e::run_in(dir, {}, "evalsuite nothere\nquit\n");
    EXPECT_NE(r.out.find("couldnt open file!"), std::string::npos);
    EXPECT_FALSE(dir.exists("tests/evals.epd"));
}

}  // namespace
