#include "suites/test_suite.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/harness.h"
#include "tests/search/search_fixture.h"

namespace search_test {
namespace {

constexpr const char* mate_fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - -";

// A small suite: a comment, a solved and a failed position, one without an
// identifier, one without a best move, one whose identifier hides its best
// move, a position outside the model and an overlong line.
std::string fixture_suite() {
    const std::string p = mate_fen;
    return "# comment bm Ra8; id \"not a position\";\n" + p + " bm Ra8#; id \"mate.1\";\n" + p +
           " bm Kf1 Kh1; id \"wrong.1\";\n" + p + " bm Ra8;\n" +
           "8/8/8/8/8/8/8/K6k w - - id \"no.bm\";\n" + p + " id \"id.first\"; bm Ra8;\n" +
           "8/8/8/8/8/8/8/8 w - - bm Ka1; id \"no.kings\";\n" + p + " bm Ra8; id \"" +
           std::string(400, 'x') + "\";\n";
}

class TestSuiteTest : public SearchTest {
   protected:
    // Writes the suite as file and runs the suite name in the directory;
    // output holds standard output.
    int run(e2e::TempDir& dir, const std::string& suite, const char* name, std::string& output,
            const char* file = "tests/suite.epd") {
        dir.write(file, suite);
        char cwd[4096];
        EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(chdir(dir.path().c_str()), 0);
        testing::internal::CaptureStdout();
        const int result = run_test_suite(test_engine(), name, NoTimeLimit, 10);
        output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(chdir(cwd), 0);
        return result;
    }
};

TEST_F(TestSuiteTest, SortsPositionsIntoRightAndWrongAndTotalsTheRun) {
    e2e::TempDir dir;
    std::string out;
    ASSERT_EQ(run(dir, fixture_suite(), "tests/suite.epd", out), 1);
    const std::string p = mate_fen;

    EXPECT_EQ(dir.read("tests/right.epd"),
              p + " bm Ra8#; id \"mate.1\";\n" + p + " bm Ra8; i dunno;\n");
    const std::string wrong = dir.read("tests/wrong.epd");
    const std::string failed = p + " bm Kf1 Kh1; id \"wrong.1\";\n#";
    ASSERT_EQ(wrong.compare(0, failed.size(), failed), 0) << wrong;
    EXPECT_EQ(wrong.find('\n', failed.size()), std::string::npos);  // totals without a line end

    EXPECT_NE(out.find("1 " + p + "  Ra8# id \"mate.1\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("2 " + p + "  Kf1 Kh1 id \"wrong.1\"\n"), std::string::npos);
    EXPECT_NE(out.find("3 " + p + "  Ra8 i dunno\n"), std::string::npos);
    EXPECT_EQ(out.find("4 "), std::string::npos);         // nothing else was counted
    EXPECT_NE(out.find("\nRa8\n\a"), std::string::npos);  // the failed answer rings the bell
    EXPECT_NE(out.find("position outside the model"), std::string::npos);
    EXPECT_NE(out.find("suite line too long"), std::string::npos);

    // The mate ends every search after its third iteration: depth average 2.
    const auto lines = lines_of(out);
    ASSERT_FALSE(lines.empty());
    const std::string& totals = lines.back();
    EXPECT_EQ(totals.rfind("2 ", 0), 0u) << totals;
    EXPECT_NE(totals.find("K ["), std::string::npos);
    EXPECT_NE(totals.find("%)] "), std::string::npos);
    EXPECT_EQ(totals.back(), '%');
}

TEST_F(TestSuiteTest, CastlingIsAnsweredO_OAndNamedEitherWay) {
    // O-O mates at once.
    const std::string p = "4rkr1/4p1p1/8/8/8/8/8/4K2R w K -";
    const std::string suite = p + " bm O-O; id \"castle.1\";\n" + p +
                              " bm Kg1; id \"castle.2\";\n" + p + " bm O-O-O; id \"castle.3\";\n";
    e2e::TempDir dir;
    std::string out;
    ASSERT_EQ(run(dir, suite, "tests/suite.epd", out), 1);
    EXPECT_EQ(dir.read("tests/right.epd"),
              p + " bm O-O; id \"castle.1\";\n" + p + " bm Kg1; id \"castle.2\";\n");
    EXPECT_EQ(dir.read("tests/wrong.epd").rfind(p + " bm O-O-O; id \"castle.3\";\n", 0), 0u);
    EXPECT_NE(out.find(" O-O#\n"), std::string::npos) << out;  // the thinking output
    EXPECT_NE(out.find("\nO-O\n"), std::string::npos) << out;  // the answer
}

TEST_F(TestSuiteTest, MissingSuiteFileIsReported) {
    e2e::TempDir dir;
    std::string out;
    EXPECT_EQ(run(dir, "", "tests/absent.epd", out), 0);
    EXPECT_EQ(out, "couldnt open file!");
    EXPECT_FALSE(dir.exists("tests/wrong.epd"));
}

TEST_F(TestSuiteTest, MakesTheTestsFolderForTheResultFiles) {
    e2e::TempDir dir;
    const std::string suite = std::string(mate_fen) + " bm Ra8#; id \"mate.1\";\n";
    std::string out;
    EXPECT_EQ(run(dir, suite, "elsewhere/suite.epd", out, "elsewhere/suite.epd"), 1);
    EXPECT_EQ(out.find("/a/a/a"), std::string::npos) << out;
    EXPECT_EQ(dir.read("tests/right.epd"), std::string(mate_fen) + " bm Ra8#; id \"mate.1\";\n");
    EXPECT_EQ(dir.read("tests/wrong.epd").rfind("#", 0), 0u);
}

TEST_F(TestSuiteTest, ResultFilesThatCannotBeMadeAreReportedAndTheRunGoesOn) {
    e2e::TempDir dir;
    dir.write("tests", "a file where the folder should be");
    const std::string suite = std::string(mate_fen) + " bm Ra8#; id \"mate.1\";\n";
    std::string out;
    EXPECT_EQ(run(dir, suite, "elsewhere/suite.epd", out, "elsewhere/suite.epd"), 1);
    EXPECT_EQ(out.rfind("/a/a/a", 0), 0u) << out;
    EXPECT_NE(out.find("mate.1"), std::string::npos);
}

TEST_F(TestSuiteTest, SuiteWithoutPositionsReportsZeroAverages) {
    e2e::TempDir dir;
    std::string out;
    ASSERT_EQ(run(dir, "# nothing here\n", "tests/suite.epd", out), 1);
    EXPECT_EQ(out, "0 2K [1K 1K (50%)] 100%\n");
    EXPECT_EQ(dir.read("tests/right.epd"), "");
    const std::string wrong = dir.read("tests/wrong.epd");
    EXPECT_EQ(wrong.rfind("#0 ", 0), 0u) << wrong;
    EXPECT_TRUE(ends_with(wrong, " 2K [1K 1K (50%)] 100%  0")) << wrong;
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

TEST_F(TestSuiteTest, RunsuiteNameTooLongForThePathIsNotOpened) {
    const std::string line = "runsuite " + std::string(250, 'n') + "\n";
    testing::internal::CaptureStdout();
    command_runsuite(test_engine(), line.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "couldnt open file!");
}

}  // namespace
}  // namespace search_test
